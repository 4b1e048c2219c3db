#include <QtTest>

#include "core/theme/paced_clock.h"
#include "support/fake_clock.h"
#include "support/qml_harness.h"

using namespace qlm;

// The clock of long-running animations, driven by a fake Clock: how often it steps, when it stands
// still, and that clocks of one rate step together.
class PacedClockTest : public QObject {
  Q_OBJECT

  struct Rig {
    explicit Rig(const QByteArray& body) {
      h.container().override<Clock>(clockProvider, clock);
      root = h.load(QmlHarness::mirroredPage(body));
    }
    PacedClock* named(const char* name) { return qobject_cast<PacedClock*>(QmlHarness::find(root, name)); }
    // The elapsed times `paced` showed while the fake time moved on by `ms`, one per step.
    QList<qint64> stepsOver(PacedClock* paced, qint64 ms) {
      QList<qint64> seen;
      auto c = connect(paced, &PacedClock::elapsedMsChanged, [&] { seen << paced->elapsedMs(); });
      clock->advance(ms);
      disconnect(c);
      return seen;
    }

    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>(1'000'000);
    QmlHarness h;
    QQuickItem* root = nullptr;
  };

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  void stepsAtItsRateAndCountsTheTimeThatPassed() {
    for (const int rate : {30, 10, 1}) {
      Rig rig(QByteArray("PacedClock { objectName: 'clock'; running: true; stepsPerSecond: ") +
              QByteArray::number(rate) + " }");
      PacedClock* paced = rig.named("clock");
      QVERIFY(paced->stepping());
      const QList<qint64> seen = rig.stepsOver(paced, 3000);
      QCOMPARE(seen.size(), 3 * rate);
      // Each step shows the time since the start, whole milliseconds on the rate's grid.
      QVERIFY(seen.last() > 3000 - 1000 / rate && seen.last() <= 3000);
      for (int i = 1; i < seen.size(); ++i) QVERIFY(qAbs(seen[i] - seen[i - 1] - 1000 / rate) <= 1);
    }
  }

  void freezesWhenStoppedAndGoesOnFromThere() {
    Rig rig("PacedClock { objectName: 'clock'; running: true }");
    PacedClock* paced = rig.named("clock");
    rig.clock->advance(500);
    const qint64 frozen = paced->elapsedMs();
    paced->setRunning(false);
    QVERIFY(rig.stepsOver(paced, 5000).isEmpty());
    QCOMPARE(rig.clock->runningTimers(), 0);  // no wake-ups while it stands still
    paced->setRunning(true);
    const QList<qint64> seen = rig.stepsOver(paced, 100);
    QVERIFY(!seen.isEmpty());
    QVERIFY(seen.first() > frozen && seen.first() <= frozen + 34);  // no jump over the pause
    paced->reset();
    QCOMPARE(paced->elapsedMs(), 0);
  }

  void standsStillWhileNobodyCanSeeIt() {
    Rig rig("Item { id: box; objectName: 'box'; PacedClock { objectName: 'clock'; running: true } }");
    PacedClock* paced = rig.named("clock");
    QQuickWindow* window = rig.h.window();
    auto standsStill = [&] {
      return !paced->stepping() && rig.stepsOver(paced, 1000).isEmpty() && rig.clock->runningTimers() == 0;
    };

    QmlHarness::find(rig.root, "box")->setVisible(false);
    QVERIFY(standsStill());
    QmlHarness::find(rig.root, "box")->setVisible(true);
    QCOMPARE(rig.stepsOver(paced, 1000).size(), 30);

    window->hide();  // into the tray
    QVERIFY(standsStill());
    window->show();
    QTRY_VERIFY(paced->stepping());
    QCOMPARE(rig.stepsOver(paced, 1000).size(), 30);

    window->showMinimized();
    QTRY_VERIFY(standsStill());
    window->showNormal();
    QTRY_VERIFY(paced->stepping());
  }

  // A clock in a list's row kept beyond the list's clipped edge, or of a row moved out of the
  // window, waits; scrolled back into view by the wheel, it steps again.
  void standsStillWhileOutOfSight() {
    Rig rig(
        "Flickable { objectName: 'list'; width: 200; height: 100; clip: true; contentHeight: 1000\n"
        "  Item { y: 300; width: 40; height: 40; PacedClock { objectName: 'clock'; running: true } } }");
    PacedClock* paced = rig.named("clock");
    QQuickWindow* window = rig.h.window();
    QVERIFY(!paced->stepping());
    QVERIFY(rig.stepsOver(paced, 1000).isEmpty());
    QCOMPARE(rig.clock->runningTimers(), 0);
    auto wheel = [&](int notches) {
      QWheelEvent event(QPointF(100, 50), window->mapToGlobal(QPointF(100, 50)), QPoint(),
                        QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QGuiApplication::sendEvent(window, &event);
    };
    wheel(3);
    QTRY_VERIFY(paced->stepping());
    QCOMPARE(rig.stepsOver(paced, 1000).size(), 30);
    wheel(12);  // past the row: above the list's top edge
    QTRY_VERIFY(!paced->stepping());
    QVERIFY(rig.stepsOver(paced, 1000).isEmpty());
  }

  // Clocks of one rate started apart step at the same instants, so they share their frames.
  void clocksOfOneRateStepTogether() {
    Rig rig("PacedClock { objectName: 'first'; running: true }\nPacedClock { objectName: 'second' }");
    QList<qint64> instants;
    for (const char* name : {"first", "second"})
      connect(rig.named(name), &PacedClock::elapsedMsChanged, [&] { instants << rig.clock->monotonicMs(); });
    rig.clock->advance(17);
    rig.named("second")->setRunning(true);
    rig.clock->advance(1000);
    const QSet<qint64> distinct(instants.begin(), instants.end());
    QCOMPARE(instants.size(), 30 + 30);
    QCOMPARE(distinct.size(), 30);
  }
};

QTEST_MAIN(PacedClockTest)
#include "paced_clock_test.moc"
