/*
 * Encodes texts as QR codes and checks them in two ways: by the size of the code, and by drawing
 * it and having the zbarimg program read the picture back. The second way covers encoder and
 * drawing together and needs zbarimg to be installed.
 */
#include <QtTest>

#include <QProcess>

#include "features/import/phone_link/lib/qr_code.h"

using namespace qlm;

namespace {

// zbarimg is the independent reader: what a phone's camera would read from the screen.
QString scan(const QImage& image) {
  QTemporaryDir dir;
  const QString file = dir.filePath("qr.png");
  image.save(file);
  QProcess zbar;
  zbar.start("zbarimg", {"-q", "--raw", "-Sbinary", file});
  zbar.waitForFinished(10'000);
  QByteArray out = zbar.readAllStandardOutput();
  // Only the one newline that zbarimg puts after its result is removed; a newline of the text
  // itself would stay.
  if (out.endsWith('\n')) out.chop(1);
  return QString::fromUtf8(out);
}

}  // namespace

class QrCodeTest : public QObject {
  Q_OBJECT
 private slots:
  void drawsCodesAScannerReads_data() {
    QTest::addColumn<QString>("text");
    QTest::addRow("invitation") << QString(
        "zozuzududa://connect?ip=192.168.1.20,10.0.0.5&port=8095"
        "&key=ABCDEFGHJKLMNPQR&name=B%C3%BCro%20PC&v=1");
    QTest::addRow("share text") << QString(
        "QLM;SSID:Caf\u00e9 Wi-Fi;PASS:pa ss;w;IP:192.168.43.20;MODE:Receiving");
  }
  void drawsCodesAScannerReads() {
    QFETCH(QString, text);
    const QrCode code = encodeQr(text);
    QVERIFY(code.size >= 21);
    const QImage image = drawQr(code, 220, 10);
    QCOMPARE(image.size(), QSize(220, 220));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));  // the quiet margin
    QCOMPARE(scan(image), text);
  }

  void choosesTheSmallestVersionAtLevelL() {
    // Version 1 at level L holds 17 bytes; version 2 holds 32.
    QCOMPARE(encodeQr(QString(17, 'a')).size, 21);
    // Lower-case letters take a byte each, so the 18th no longer fits and the side grows by four
    // modules, from 21 to 25.
    QCOMPARE(encodeQr(QString(18, 'a')).size, 25);
  }
};

QTEST_GUILESS_MAIN(QrCodeTest)
#include "qr_code_test.moc"
