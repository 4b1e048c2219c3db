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
      if (id != "wide" && id != "large") return std::nullopt;
      return dir_.filePath(id + ".png");
    });
  }

 private slots:
  void initTestCase() {
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 24; ++x) wide.setPixelColor(x, y, Qt::blue);  // a band at the left edge
    QVERIFY(wide.save(dir_.filePath("wide.png")));
    QImage large(2000, 2000, QImage::Format_RGB32);  // red on the left half, blue on the right
    large.fill(Qt::red);
    for (int y = 0; y < 2000; ++y)
      for (int x = 1000; x < 2000; ++x) large.setPixelColor(x, y, Qt::blue);
    QVERIFY(large.save(dir_.filePath("large.png")));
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

  // The now-playing backdrop: a large cover blurred for a 1 200-point band is worked out small,
  // and blurred as wide for its size as it would be at full size (30 points are 2.5 % of the
  // band): the edge between the halves fades over the same share of the picture.
  void aLargeBlurredCoverIsWorkedOutSmallWithTheSameBlur() {
    ArtworkImageProvider p = provider();
    QSize size;
    const QImage image = p.requestImage("large?blur=30", &size, QSize(2400, 2400));
    QVERIFY2(image.width() <= 512 && image.height() == image.width(),
             qPrintable(QString::number(image.width())));
    QCOMPARE(size, image.size());
    const auto blueAt = [&](double share) {
      return image.pixelColor(int(share * image.width()), image.height() / 2).blueF();
    };
    QVERIFY(blueAt(0.40) < 0.02);  // four times the blur away from the edge: red
    QVERIFY(blueAt(0.48) > 0.1 && blueAt(0.48) < 0.35);
    QVERIFY(blueAt(0.52) > 0.65 && blueAt(0.52) < 0.9);
    QVERIFY(blueAt(0.60) > 0.98);
  }

  void anUnknownIdGivesNothing() {
    ArtworkImageProvider p = provider();
    QVERIFY(p.requestImage("gone?fit=1", nullptr, QSize(100, 100)).isNull());
  }
};

QTEST_GUILESS_MAIN(ArtworkImageProviderTest)
#include "artwork_image_provider_test.moc"
