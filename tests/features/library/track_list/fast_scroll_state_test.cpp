// The fast scroll bar's thumb: when it shows and hides, how a drag maps onto the list, and which
// row the bubble names.

#include <QSignalSpy>
#include <QtTest>

#include "features/library/track_list/fast_scroll_state.h"
#include "support/fake_clock.h"

using namespace qlm;

class FastScrollStateTest : public QObject {
  Q_OBJECT
 private slots:
  void showsOnScrollAndHidesAfterTheLastOne() {
    test::FakeClock clock;
    FastScrollState s(clock);
    s.setItemCount(100);
    s.setTrack(460);
    QVERIFY(!s.shown());  // hidden, and not to be grabbed, until the list scrolls
    s.scrolled(300, 6000);
    QVERIFY(s.shown());
    QCOMPARE(s.fraction(), 0.05);
    clock.advance(2000);
    s.scrolled(600, 6000);
    clock.advance(2000);
    QVERIFY(s.shown());  // 2.5 s count from the last scroll
    clock.advance(500);
    QVERIFY(!s.shown());
  }

  void hoverKeepsItShownAndLeavingRestartsTheWait() {
    test::FakeClock clock;
    FastScrollState s(clock);
    s.scrolled(10, 100);
    s.setHovering(true);
    clock.advance(10'000);
    QVERIFY(s.shown());
    s.setHovering(false);
    clock.advance(2400);
    QVERIFY(s.shown());
    clock.advance(100);
    QVERIFY(!s.shown());
  }

  void aDragMapsOntoTheScrollRangeAndClamps() {
    test::FakeClock clock;
    FastScrollState s(clock);
    s.setItemCount(40);
    s.setTrack(400);
    s.scrolled(0, 2000);
    s.startDrag();
    QCOMPARE(s.dragTo(100), 0.25);
    QCOMPARE(s.index(), 10);
    s.scrolled(1234, 2000);  // the list's own jump must not pull the thumb from the pointer
    QCOMPARE(s.fraction(), 0.25);
    QCOMPARE(s.dragTo(5000), 1.0);  // past the bottom: the end, and the last row's label
    QCOMPARE(s.index(), 39);
    QCOMPARE(s.dragTo(-5000), 0.0);  // above the top: the first row
    QCOMPARE(s.index(), 0);
    clock.advance(10'000);
    QVERIFY(s.shown());  // a drag keeps it shown
    s.endDrag();
    QVERIFY(!s.dragging());
    clock.advance(2500);
    QVERIFY(!s.shown());
  }

  void aListThatCannotScrollKeepsTheThumbAtTheTop() {
    test::FakeClock clock;
    FastScrollState s(clock);
    s.setTrack(0);
    s.scrolled(0, 0);
    QCOMPARE(s.fraction(), 0.0);
    s.startDrag();
    QCOMPARE(s.dragTo(50), 0.0);  // no track to move along
  }
};

QTEST_GUILESS_MAIN(FastScrollStateTest)
#include "fast_scroll_state_test.moc"
