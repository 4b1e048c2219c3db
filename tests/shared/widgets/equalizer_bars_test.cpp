#include <QtTest>

#include <QCoro/QCoroTask>
#include <QSGRendererInterface>
#include <QScreen>

#include "support/fake_clock.h"
#include "support/qml_harness.h"
#include "support/software_flush.h"

using namespace qlm;

namespace {

// Counts the hover moves that reach it: the window re-sends one after every frame in which an
// item changed, walking the whole item tree to find who is under the pointer.
class HoverCounter : public QQuickItem {
  Q_OBJECT
 public:
  explicit HoverCounter(QQuickItem* parent = nullptr) : QQuickItem(parent) { setAcceptHoverEvents(true); }
  int moves = 0;

 protected:
  void hoverMoveEvent(QHoverEvent*) override { ++moves; }
};

}  // namespace

// The equalizer bars as a user sees them: drawn exactly as five rounded rectangles of their
// geometry would be, in the theme's accent, and moved on by their clock without disturbing the
// rest of the window.
class EqualizerBarsTest : public QObject {
  Q_OBJECT

  // The bars drawn by plain Rectangle items: bar i of side S at value t, S / 9 wide, every other
  // ninth, standing on the bottom edge, with fully rounded corners.
  static QByteArray rectangleBars(double side, double t) {
    return QByteArray(
               "Item { id: ref; objectName: 'reference'; width: @S@; height: @S@\n"
               "  Repeater { model: [0.0, 0.45, 0.9, 0.3, 0.7]\n"
               "    Rectangle { required property int index; required property real modelData\n"
               "      x: 2 * index * @S@ / 9; width: @S@ / 9; radius: @S@ / 18; color: Theme.accent\n"
               "      height: @S@ * (0.25 + 0.75 * (0.5 + 0.5 * Math.sin(2 * Math.PI * ((modelData + @T@) % "
               "1))))\n"
               "      y: @S@ - height } } }")
        .replace("@S@", QByteArray::number(side))
        .replace("@T@", QByteArray::number(t, 'g', 17));
  }

  // Draws a frame of what the window holds and waits for it.
  static bool drawAFrame(QQuickWindow& window) {
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.update();
    return drawn.wait(1000);
  }

  // A window like the player's: a list of texts, the bars of its playing row, and the whole-window
  // repaint that a change of language or theme uses; `more` adds items after the bars.
  static QByteArray listWithBars(const QByteArray& barsPose, const QByteArray& more = {}) {
    return "import QtQuick\nimport Quilmera\n"
           "Rectangle { anchors.fill: parent; color: Theme.background\n"
           "  Column { x: 60; Repeater { model: 14; QlmText { required property int index\n"
           "    text: 'Song ' + index + ' by an artist of the list' } } }\n"
           "  EqualizerBars { id: bars; objectName: 'bars'; x: 20; y: 40; size: 24; " +
           barsPose + " }\n" + more + "\n  WholeWindowRepaint {} }";
  }

  // What the window of listWithBars(pose, more) shows when drawn afresh with the bars at `bars`'s
  // pose, beside what `shown` shows.
  static void expectSameAsAfresh(QQuickItem* bars, const QByteArray& more, const QImage& shown) {
    QmlHarness fresh({400, 300});
    QVERIFY(
        fresh.load(listWithBars("t: " + QByteArray::number(bars->property("t").toDouble(), 'g', 17), more)));
    const QImage expected = fresh.window()->grabWindow();
    QCOMPARE(shown.convertToFormat(expected.format()), expected);
  }

  // What the window shows on its screen (under the offscreen platform, its backing store).
  static QImage onScreen(QQuickWindow& window) {
    return window.screen()->grabWindow(window.winId()).toImage();
  }

  // The window of listWithBars with the bars playing on a fake clock, stepped one step at a time
  // as the event loop would: the timer fires and the events it posts are handled.
  struct SteppedBars {
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>(0);
    QmlHarness h{{400, 300}};
    QQuickItem* bars = nullptr;

    bool load(const QByteArray& more = {}) {
      h.container().override<Clock>(clockProvider, clock);
      QQuickItem* root = h.load(listWithBars("playing: true", more));
      bars = root ? QmlHarness::find(root, "bars") : nullptr;
      return bars && drawAFrame(*h.window());
    }
    void step() {
      clock->advance(42);
      QCoreApplication::sendPostedEvents();
    }
  };

 private slots:
  void initTestCase() { qmlRegisterType<HoverCounter>("QlmTest", 1, 0, "HoverCounter"); }
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  void drawnLikeRoundedRectangles_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("t");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QByteArray>("within");  // of an item around the bars, 0.55 by 0.8 of their side
    QTest::newRow("track row, light") << "light" << 24.0 << 0.3 << QPointF() << QByteArray();
    QTest::newRow("track row, dark") << "dark" << 24.0 << 0.75 << QPointF() << QByteArray();
    QTest::newRow("mini cover") << "light" << 12.0 << 0.1 << QPointF() << QByteArray();
    QTest::newRow("card cover") << "dark" << 50.0 << 0.55 << QPointF() << QByteArray();
    QTest::newRow("gallery") << "light" << 40.0 << 0.3 << QPointF() << QByteArray();
    QTest::newRow("off the pixel grid") << "light" << 24.0 << 0.6 << QPointF(0.5, 0.3) << QByteArray();
    // Cut off through the middle of a bar, as by a list's edge, and fading, as a row's overlay does.
    QTest::newRow("clipped") << "light" << 24.0 << 0.2 << QPointF(0.25, 0.7) << QByteArray("clip: true");
    QTest::newRow("fading") << "dark" << 24.0 << 0.45 << QPointF() << QByteArray("opacity: 0.6");
    // Every pose of a cycle at the sizes the player shows, on and off the pixel grid: each height
    // rounds out to whole pixels its own way.
    for (const double side : {12.0, 24.0, 50.0})
      for (int step = 0; step <= 10; ++step)
        QTest::addRow("side %g, t %d/10", side, step)
            << (step % 2 ? "dark" : "light") << side << step / 10.0
            << (step % 3 ? QPointF(0.25, 0.7) : QPointF()) << QByteArray();
  }
  void drawnLikeRoundedRectangles() {
    QFETCH(QString, theme);
    QFETCH(double, side);
    QFETCH(double, t);
    QFETCH(QPointF, offset);
    QFETCH(QByteArray, within);
    QmlHarness h({240, 100});
    QCoro::waitFor(h.preferences().setString("theme_mode", theme));
    const QByteArray around = QByteArray::number(offset.x()) + "; y: " + QByteArray::number(10 + offset.y()) +
                              "; width: " + QByteArray::number(side * 0.55) +
                              "; height: " + QByteArray::number(side * 0.8) + "; " + within + "\n";
    QQuickItem* root =
        h.load(QmlHarness::mirroredPage("Rectangle { anchors.fill: parent; color: Theme.background }\n"
                                        "Item { x: 10 + " +
                                        around + "EqualizerBars { size: " + QByteArray::number(side) +
                                        "; t: " + QByteArray::number(t, 'g', 17) +
                                        " } }\n"
                                        "Item { x: 120 + " +
                                        around + rectangleBars(side, t) + " }"));
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    const QImage shot = h.window()->grabWindow();  // renders the loaded scene as it stands
    const int extent = int(side) + 4;
    const QImage bars = shot.copy(8, 8, extent, extent);
    const QImage reference = shot.copy(118, 8, extent, extent);
    QVERIFY(reference != shot.copy(0, 0, extent, extent));  // the reference shows bars at all
    for (int y = 0; y < extent; ++y)
      for (int x = 0; x < extent; ++x)
        QVERIFY2(bars.pixel(x, y) == reference.pixel(x, y),
                 qPrintable(QString("(%1, %2): %3 for %4")
                                .arg(x)
                                .arg(y)
                                .arg(bars.pixelColor(x, y).name(QColor::HexArgb),
                                     reference.pixelColor(x, y).name(QColor::HexArgb))));
  }

  // Every step of the clock redraws the bars, and no item in the window hears of it: the pointer
  // resting over the window gets no hover moves re-sent.
  void stepsRedrawTheBarsAlone() {
    auto clock = std::make_shared<test::FakeClock>(0);
    QmlHarness h({200, 100});
    h.container().override<Clock>(clockProvider, clock);
    QQuickItem* root = h.load(
        "import QtQuick\nimport Quilmera\nimport QlmTest\n"
        "Item { anchors.fill: parent\n"
        "HoverCounter { objectName: 'hover'; anchors.fill: parent }\n"
        "EqualizerBars { objectName: 'bars'; x: 20; y: 20; size: 36; playing: true } }");
    QVERIFY(root);
    QQuickWindow* window = h.window();
    QTest::mouseMove(window, QPoint(38, 38));
    // A frame after the move: the first frame of the loaded items re-sends the pointer's move.
    QVERIFY(drawAFrame(*window));
    auto* hover = static_cast<HoverCounter*>(QmlHarness::find(root, "hover"));
    hover->moves = 0;
    QImage before = window->grabWindow();
    for (int step = 0; step < 5; ++step) {
      QSignalSpy frames(window, &QQuickWindow::frameSwapped);
      clock->advance(42);          // one step at 24 a second
      QVERIFY(frames.wait(1000));  // a re-sent move comes within the frame, before it is shown
      const QImage after = window->grabWindow();
      QVERIFY2(after != before, qPrintable(QString("step %1 drew nothing new").arg(step)));
      before = after;
    }
    QCOMPARE(hover->moves, 0);
  }

  // A step's frame is drawn as soon as the events already waiting are handled, before the event
  // loop would wait for the platform's update delay, and bars that step together share it: each
  // step draws exactly one frame, and no further frame is left asked for.
  void aStepIsDrawnInTheSamePassOfTheEventLoop() {
    auto clock = std::make_shared<test::FakeClock>(0);
    QmlHarness h({200, 100});
    h.container().override<Clock>(clockProvider, clock);
    QQuickItem* root = h.load(
        "import QtQuick\nimport Quilmera\n"
        "Item { anchors.fill: parent\n"
        "EqualizerBars { objectName: 'first'; x: 20; y: 20; size: 24; playing: true }\n"
        "EqualizerBars { objectName: 'second'; x: 80; y: 20; size: 36; playing: true } }");
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    QQuickWindow* window = h.window();
    QVERIFY(drawAFrame(*window));
    QTRY_VERIFY(!test::updateRequestPending(*window));
    const QList<QQuickItem*> bars{QmlHarness::find(root, "first"), QmlHarness::find(root, "second")};
    for (int step = 0; step < 4; ++step) {
      const QList<double> before{bars[0]->property("t").toDouble(), bars[1]->property("t").toDouble()};
      QSignalSpy frames(window, &QQuickWindow::frameSwapped);
      clock->advance(42);
      QCoreApplication::sendPostedEvents();  // what the loop handles before it would wait
      QVERIFY2(frames.count() == 1,
               qPrintable(QString("step %1 drew %2 frames").arg(step).arg(frames.count())));
      QVERIFY(!test::updateRequestPending(*window));
      QVERIFY(bars[0]->property("t").toDouble() != before[0]);
      QVERIFY(bars[1]->property("t").toDouble() != before[1]);
    }
  }

  // A step repaints the bars' square alone and hands only that to the screen, also in a window
  // that holds the whole-window repaint, as the player's does: under X every pixel handed over is
  // copied by the server, and a window of 1180 x 760 is 3.6 MB a step. What the window then shows
  // is, pixel for pixel, the same window drawn afresh with the bars standing at that pose.
  void aStepReachesTheScreenAsTheBarsAlone() {
    auto clock = std::make_shared<test::FakeClock>(0);
    QmlHarness h({400, 300});
    if (h.window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
      QSKIP("the flushed region is the software renderer's");
    h.container().override<Clock>(clockProvider, clock);
    QQuickItem* root = h.load(listWithBars("playing: true"));
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    QQuickItem* bars = QmlHarness::find(root, "bars");
    const QRect square = bars->mapRectToScene(bars->boundingRect()).toAlignedRect();
    QVERIFY(drawAFrame(*h.window()));
    for (int step = 0; step < 6; ++step) {
      QSignalSpy frames(h.window(), &QQuickWindow::frameSwapped);
      clock->advance(42);
      QVERIFY(frames.wait(1000));
      const QRegion flushed = test::lastSoftwareFlush(*h.window());
      QVERIFY2(!flushed.isEmpty() && flushed.subtracted(square.adjusted(-1, -1, 1, 1)).isEmpty(),
               qPrintable(QString("step %1 handed over %2 x %3 at (%4, %5)")
                              .arg(step)
                              .arg(flushed.boundingRect().width())
                              .arg(flushed.boundingRect().height())
                              .arg(flushed.boundingRect().x())
                              .arg(flushed.boundingRect().y())));
    }
    const QImage shown = onScreen(*h.window());
    QVERIFY(shown.copy(square) != shown.copy(0, 0, 24, 24));  // the bars are there at all
    expectSameAsAfresh(bars, {}, shown);
  }

  // While nothing else in the window changes, a step after the first repaints the bars from what
  // the renderer's last frame left beneath them, without the renderer, which would walk every node
  // of the window and work out what is dirty and covered for a square of 24 pixels: the renderer
  // draws no frame, the screen gets the square, and the window shows what a fresh frame would.
  void aStepWhileNothingElseChangesSkipsTheRenderer() {
    SteppedBars w;
    if (w.h.window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
      QSKIP("only frames of the software renderer are painted alone");
    QVERIFY(w.load());
    w.step();  // the first step is drawn by the renderer, which leaves what lies beneath
    QSignalSpy rendered(w.h.window(), &QQuickWindow::afterRendering);
    QSignalSpy shownFrames(w.h.window(), &QQuickWindow::frameSwapped);
    for (int step = 1; step <= 5; ++step) {
      w.step();
      QCOMPARE(shownFrames.count(), step);
      QCOMPARE(rendered.count(), 0);
      QCOMPARE(test::lastSoftwareFlush(*w.h.window()), QRegion(20, 40, 25, 25));
    }
    expectSameAsAfresh(w.bars, {}, onScreen(*w.h.window()));
  }

  // A step goes through the renderer while it cannot be painted alone: something lies in front of
  // the bars, or an item changed in the same pass (a text that shows the bars' pose). The window
  // then shows, step after step, what a fresh frame shows.
  void aStepWithMoreToDrawGoesThroughTheRenderer_data() {
    QTest::addColumn<QByteArray>("more");
    QTest::newRow("a veil in front") << QByteArray(
        "Rectangle { x: 30; y: 50; width: 40; height: 8; color: '#80ff0000' }");
    QTest::newRow("a small badge in front")
        << QByteArray("Rectangle { x: 40; y: 60; width: 3; height: 3; color: 'black' }");
    QTest::newRow("a text that follows the pose")
        << QByteArray("QlmText { x: 300; y: 260; text: bars.t.toFixed(5) }");
  }
  void aStepWithMoreToDrawGoesThroughTheRenderer() {
    QFETCH(QByteArray, more);
    SteppedBars w;
    QVERIFY(w.load(more));
    for (int step = 0; step < 4; ++step) {
      QSignalSpy rendered(w.h.window(), &QQuickWindow::afterRendering);
      w.step();
      QCOMPARE(rendered.count(), 1);
    }
    expectSameAsAfresh(w.bars, more, onScreen(*w.h.window()));
  }

  // Bars whose row fades out after their steps were painted alone show no more: the fade's frames
  // are the renderer's, and what a step kept from before them no longer holds.
  void barsFadedOutAfterStepsPaintedAloneStayHidden() {
    SteppedBars w;
    QVERIFY(w.load());
    for (int step = 0; step < 3; ++step) w.step();
    QVERIFY(!test::lastSoftwareFlush(*w.h.window()).isEmpty());
    w.bars->setOpacity(0);
    QVERIFY(drawAFrame(*w.h.window()));
    for (int step = 0; step < 3; ++step) w.step();
    const QImage shown = onScreen(*w.h.window());
    QmlHarness fresh({400, 300});
    QVERIFY(fresh.load(listWithBars("opacity: 0")));
    const QImage expected = fresh.window()->grabWindow();
    QCOMPARE(shown.convertToFormat(expected.format()), expected);
  }
};

QTEST_MAIN(EqualizerBarsTest)
#include "equalizer_bars_test.moc"
