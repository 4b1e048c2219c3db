#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QtTest>

#include "core/theme/hover_after_moves.h"

using namespace qlm;

namespace {

// Counts the hover events that reach it.
class HoverTarget : public QQuickItem {
 public:
  explicit HoverTarget(QQuickItem* parent) : QQuickItem(parent) { setAcceptHoverEvents(true); }
  bool hovered = false;
  int moves = 0;

 protected:
  void hoverEnterEvent(QHoverEvent*) override { hovered = true; }
  void hoverMoveEvent(QHoverEvent*) override { ++moves; }
  void hoverLeaveEvent(QHoverEvent*) override { hovered = false; }
};

// Paints a new colour at every frame where it stands, as the playing row's bars do.
class Repainting : public QQuickItem {
 public:
  explicit Repainting(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    auto* node = old ? static_cast<QSGSimpleRectNode*>(old) : new QSGSimpleRectNode;
    node->setRect(boundingRect());
    node->setColor(QColor::fromHsv(++step_ % 360, 200, 200));
    return node;
  }

 private:
  int step_ = 0;
};

}  // namespace

// A still pointer over a window whose items change frame after frame: the hover is checked again
// when an item moves, and left alone when items only repaint.
class HoverAfterMovesTest : public QObject {
  Q_OBJECT

  struct Rig {
    Rig() {
      window.resize(300, 300);
      checkHoverOnlyAfterMoves(window);
      for (HoverTarget* t : {&first, &second}) t->setSize({100, 100});
      second.setY(150);
      bars.setSize({20, 20});
      bars.setX(200);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QTest::mouseMove(&window, QPoint(50, 50));
      QTRY_VERIFY(first.hovered);
    }
    // Runs `frames` frames, `change` before each.
    void runFrames(int frames, const std::function<void()>& change) {
      int swapped = 0;
      const auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++swapped; });
      for (int shown = swapped; swapped < frames;) {
        change();
        QTRY_VERIFY(swapped > shown);
        shown = swapped;
      }
      QObject::disconnect(c);
    }

    QQuickWindow window;
    HoverTarget first{window.contentItem()};
    HoverTarget second{window.contentItem()};
    Repainting bars{window.contentItem()};
  };

 private slots:
  void framesThatOnlyRepaintLeaveTheHoverAlone() {
    Rig rig;
    const int moves = rig.first.moves;
    rig.runFrames(20, [&] { rig.bars.update(); });
    QCOMPARE(rig.first.moves, moves);
    QVERIFY(rig.first.hovered);
  }

  // A list scrolling under the pointer: each frame moves the rows, and the hover follows them.
  void itemsMovingUnderAStillPointerTakeTheHover() {
    Rig rig;
    rig.runFrames(15, [&] {
      rig.bars.update();
      for (HoverTarget* t : {&rig.first, &rig.second}) t->setY(t->y() - 10);
    });
    QTRY_VERIFY(!rig.first.hovered);
    QTRY_VERIFY(rig.second.hovered);  // now at 0..100, under the pointer at 50
    QCOMPARE(rig.second.y(), 0.0);
  }
};

QTEST_MAIN(HoverAfterMovesTest)
#include "hover_after_moves_test.moc"
