// Covers as the artwork image provider serves them: cropped to a square by default, whole with
// fit=1, each form cached apart, nothing for an unknown id.

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "shared/widgets/artwork_image_provider.h"

using namespace qlm;

class ArtworkImageProviderTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  ArtworkImageProvider provider() {
    return ArtworkImageProvider([this](const QString& id) -> std::optional<QString> {
      if (id != "wide") return std::nullopt;
      return dir_.filePath("wide.png");
    });
  }

 private slots:
  void initTestCase() {
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 24; ++x) wide.setPixelColor(x, y, Qt::blue);  // a band at the left edge
    QVERIFY(wide.save(dir_.filePath("wide.png")));
  }

  void cropsOrFitsTheCover_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("square crop") << "wide" << QSize(100, 100);
    QTest::newRow("whole") << "wide?fit=1" << QSize(100, 50);
    QTest::newRow("whole, blurred and rounded") << "wide?radius=8&blur=4&fit=1" << QSize(100, 50);
  }
  void cropsOrFitsTheCover() {
    QFETCH(QString, request);
    QFETCH(QSize, expected);
    ArtworkImageProvider p = provider();
    QSize size;
    const QImage image = p.requestImage(request, &size, QSize(100, 100));
    QCOMPARE(image.size(), expected);
    QCOMPARE(size, expected);
  }

  void theWholeCoverKeepsItsEdgesAndIsCachedApartFromTheCrop() {
    ArtworkImageProvider p = provider();
    const QImage cropped = p.requestImage("wide", nullptr, QSize(100, 100));
    const QImage whole = p.requestImage("wide?fit=1", nullptr, QSize(100, 100));
    QVERIFY(whole.pixelColor(0, 25).blue() > 200);  // the left edge survives only when whole
    QVERIFY(cropped.pixelColor(0, 50).blue() < 50);
    QCOMPARE(p.requestImage("wide", nullptr, QSize(100, 100)).size(), QSize(100, 100));
  }

  void anUnknownIdGivesNothing() {
    ArtworkImageProvider p = provider();
    QVERIFY(p.requestImage("gone?fit=1", nullptr, QSize(100, 100)).isNull());
  }
};

QTEST_GUILESS_MAIN(ArtworkImageProviderTest)
#include "artwork_image_provider_test.moc"
