#include <QtTest>

#include <cmath>

#include "support/fake_clock.h"
#include "support/qml_harness.h"

using namespace qlm;

// The kit's animations that run for as long as something plays, on a fake clock: the equalizer
// bars' 900 ms phases and the marquee's loop, stepped, frozen and resumed.
class PacedAnimationsTest : public QObject {
  Q_OBJECT

  struct Rig {
    explicit Rig(const QByteArray& body) {
      h.container().override<Clock>(clockProvider, clock);
      root = h.load(QmlHarness::mirroredPage(body));
    }
    QQuickItem* find(const char* name) { return QmlHarness::find(root, name); }

    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>(0);
    QmlHarness h;
    QQuickItem* root = nullptr;
  };

  // The heights the bars must have at animation value t, in bar order.
  static QList<double> heightsAt(double t, double size) {
    QList<double> heights;
    for (const double phase : {0.0, 0.45, 0.9, 0.3, 0.7})
      heights << size * (0.25 + 0.75 * (0.5 + 0.5 * std::sin(2 * M_PI * std::fmod(phase + t, 1.0))));
    return heights;
  }
  // The heights of the bars as drawn, in bar order: the rows of each bar's middle column that
  // differ from the window's background (an edge row drawn in part counts too).
  static QList<double> barHeights(QQuickItem* bars) {
    const QImage shot = bars->window()->grabWindow();
    const QPointF origin = bars->mapToScene(QPointF(0, 0));
    const double side = bars->width();
    const QRgb background = shot.pixel(qCeil(origin.x() + side) + 4, qFloor(origin.y()));
    QList<double> heights;
    for (int i = 0; i < 5; ++i) {
      const int x = qFloor(origin.x() + (2 * i + 0.5) * side / 9);
      int rows = 0;
      for (int y = qFloor(origin.y()); y < qCeil(origin.y() + side); ++y)
        rows += shot.pixel(x, y) != background;
      heights << rows;
    }
    return heights;
  }

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  void barsRiseAndFallOverNineHundredMilliseconds() {
    Rig rig("EqualizerBars { objectName: 'bars'; size: 36; playing: true }");
    QQuickItem* bars = rig.find("bars");
    // t at a step (every 125 ms is one): 0 -> 1 in 900 ms, back to 0 at 1800 ms, again.
    const struct {
      qint64 at;
      double t;
    } table[] = {{250, 250 / 900.0}, {1000, 800 / 900.0}, {1500, 300 / 900.0}, {1875, 75 / 900.0}};
    qint64 now = 0;
    for (const auto& row : table) {
      rig.clock->advance(row.at - now);
      now = row.at;
      QVERIFY2(qAbs(bars->property("t").toDouble() - row.t) < 1e-9, qPrintable(QString::number(row.at)));
      const QList<double> expected = heightsAt(row.t, 36);
      const QList<double> shown = barHeights(bars);
      QCOMPARE(shown.size(), 5);
      for (int i = 0; i < 5; ++i)
        QVERIFY2(qAbs(shown[i] - expected[i]) <= 1,
                 qPrintable(QString("bar %1: %2 rows for %3").arg(i).arg(shown[i]).arg(expected[i])));
    }
  }

  void pausedBarsFreezeAndMoveOnFromThere() {
    Rig rig("EqualizerBars { objectName: 'bars'; playing: true }\nEqualizerBars { objectName: 'still' }");
    QQuickItem* bars = rig.find("bars");
    rig.clock->advance(400);
    bars->setProperty("playing", false);
    const double frozen = bars->property("t").toDouble();
    rig.clock->advance(10000);
    QCOMPARE(bars->property("t").toDouble(), frozen);
    QCOMPARE(rig.clock->runningTimers(), 0);  // nothing else wakes up: the other bars never moved
    QCOMPARE(rig.find("still")->property("t").toDouble(), 0.0);
    bars->setProperty("playing", true);
    rig.clock->advance(100);
    const double resumed = bars->property("t").toDouble();
    QVERIFY(resumed > frozen && resumed <= frozen + 134 / 900.0);
  }

  // A title 90 px too long: rests 2 s, scrolls for 3 s at 30 px/s, rests 2 s at the end, jumps
  // back, rests 2 s before the next pass. Its ends fade only while there is more to see. A title
  // written right to left begins at its right end, so there the strip runs from the far end back.
  void marqueeLoop_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("fromRight");
    QTest::newRow("latin") << "A title much longer than a hundred pixels can ever show" << false;
    QTest::newRow("arabic") << QString::fromUtf8(
                                   "\u0639\u0646\u0648\u0627\u0646 \u0623\u0637\u0648\u0644 "
                                   "\u0628\u0643\u062b\u064a\u0631 \u0645\u0646 \u0645\u0626\u0629 "
                                   "\u0628\u0643\u0633\u0644 \u0641\u064a \u0623\u064a "
                                   "\u0648\u0642\u062a")
                            << true;
  }
  void marqueeLoop() {
    QFETCH(QString, title);
    QFETCH(bool, fromRight);
    Rig rig("MarqueeText { objectName: 'm'; width: 100; height: 20; text: 'x' }");
    QQuickItem* marquee = rig.find("m");
    // Make the text exactly 90 px wider than the box, whatever the font.
    marquee->setProperty("text", title);
    const double natural = marquee->property("extent").toDouble() + 100;
    marquee->setWidth(natural - 90);
    QCOMPARE(marquee->property("extent").toDouble(), 90.0);
    QObject* strip = marquee->findChild<QObject*>("marqueeStrip");  // the strip that scrolls
    QVERIFY(strip);
    auto scrolled = [&] {
      const double x = strip->property("contentX").toDouble();
      return fromRight ? 90 - x : x;
    };

    const struct {
      qint64 at;
      double offset;
    } table[] = {{1000, 0}, {2000, 0}, {3500, 45}, {5000, 90}, {6900, 90}, {7000, 0}, {8900, 0}, {10500, 45}};
    qint64 now = 0;
    for (const auto& row : table) {
      rig.clock->advance(row.at - now);
      now = row.at;
      QVERIFY2(qAbs(scrolled() - row.offset) < 1.01,
               qPrintable(QString("%1 ms: %2").arg(row.at).arg(scrolled())));
    }
  }

  void marqueeThatFitsNeverWakes() {
    Rig rig("MarqueeText { objectName: 'm'; width: 300; height: 20; text: 'Short' }");
    rig.clock->advance(5000);
    QCOMPARE(rig.clock->runningTimers(), 0);
    QCOMPARE(rig.find("m")->findChild<QObject*>("marqueeStrip")->property("contentX").toDouble(), 0.0);
  }
};

QTEST_MAIN(PacedAnimationsTest)
#include "paced_animations_test.moc"
