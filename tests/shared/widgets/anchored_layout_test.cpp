#include <QtTest>

#include "shared/widgets/anchored_layout.h"

using qlm::AnchoredLayout;

class AnchoredLayoutTest : public QObject {
  Q_OBJECT

  const QSizeF window{800, 600};

 private slots:
  void menuBelowAButtonInTheMiddle() {
    const QRectF button(380, 280, 40, 30);
    const QRectF r =
        AnchoredLayout::place(window, button, AnchoredLayout::menuGap(button), false, false, {240, 120});
    QCOMPARE(r.topLeft(), QPointF(380, 316));  // 6 below, left edges aligned
  }

  void menuAtAPointTouchesIt() {
    const QRectF point(300, 200, 0, 0);
    QCOMPARE(AnchoredLayout::menuGap(point), 0.0);
    QCOMPARE(AnchoredLayout::place(window, point, 0, false, false, {240, 120}).topLeft(), QPointF(300, 200));
  }

  void contextMenuNearTheBottomRightFlipsUpAndLeft() {
    const QRectF point(790, 590, 0, 0);
    const QRectF r = AnchoredLayout::place(window, point, 0, false, false, {240, 200});
    QCOMPARE(r.bottom(), 590.0);              // above the pointer
    QCOMPARE(r.right(), window.width() - 8);  // pushed left, 8 inside the window
  }

  void rightToLeftAlignsRightEdges() {
    const QRectF button(380, 100, 40, 30);
    QCOMPARE(AnchoredLayout::place(window, button, 6, false, true, {240, 100}).right(), button.right());
    // A popover ends at the trailing edge: the right one left to right, the left one right to left.
    QCOMPARE(AnchoredLayout::place(window, button, 12, true, false, {240, 100}).right(), button.right());
    QCOMPARE(AnchoredLayout::place(window, button, 12, true, true, {240, 100}).left(), button.left());
  }

  void heightNeverExceedsTheLargerRoom() {
    const QRectF button(100, 400, 40, 30);  // room below 600-430-6-8 = 156, above 400-6-8 = 386
    const QSizeF limit = AnchoredLayout::maxSize(window, button, 6);
    QCOMPARE(limit, QSizeF(784, 386));
    const QRectF r = AnchoredLayout::place(window, button, 6, false, false, {240, limit.height()});
    QCOMPARE(r.bottom(), button.top() - 6);
    QVERIFY(r.top() >= 8);
  }

  // Taller than the room above and below a row near the window's bottom, a popover keeps its
  // full height and is shifted over the anchor, 8 inside the window; a menu scrolls instead.
  void aPopoverTallerThanBothRoomsCoversItsAnchorAndFitsTheWindow() {
    const QSizeF tall{1100, 760};
    const QRectF button(1000, 500, 40, 40);  // room below 760-540-12-8 = 200, above 500-12-8 = 480
    QCOMPARE(AnchoredLayout::maxSize(tall, button, 12).height(), 480.0);
    const QSizeF limit = AnchoredLayout::maxSize(tall, button, 12, true);
    QCOMPARE(limit, QSizeF(1084, 744));
    const QRectF r = AnchoredLayout::place(tall, button, 12, true, false, {360, 600});
    QCOMPARE(r, QRectF(680, 8, 360, 600));
    const QRectF lower = AnchoredLayout::place(tall, QRectF(1000, 200, 40, 40), 12, true, false, {360, 600});
    QCOMPARE(lower.bottom(), tall.height() - 8);  // more room below: shifted up from there
  }

  void fitsBelowEvenWhenAboveIsLarger() {
    const QRectF button(100, 400, 40, 30);
    QCOMPARE(AnchoredLayout::place(window, button, 6, false, false, {240, 150}).top(), 436.0);
  }
};

QTEST_GUILESS_MAIN(AnchoredLayoutTest)
#include "anchored_layout_test.moc"
