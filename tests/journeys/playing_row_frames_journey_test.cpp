// What playing costs the window while the playing row's bars are in sight: with nothing else
// changing, each step of the bars repaints their square alone, without the scene graph's renderer
// (which would walk the window's hundreds of nodes for it), and hands only that square to the
// screen; hovering another row draws through the renderer again, and the steps go on alone once
// the window is still. Any warning fails the journey.

#include <QtTest>

#include "journey.h"
#include "stored_library.h"
#include "support/software_flush.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// The frames the window shows from now on: how many in a row, up to the last one, were painted
// alone, and how many the renderer drew.
class FrameCount {
 public:
  explicit FrameCount(QQuickWindow& window) {
    QObject::connect(&window, &QQuickWindow::afterRendering, &context_, [this] {
      ++rendered_;
      renderedSinceShown_ = true;
    });
    QObject::connect(&window, &QQuickWindow::frameSwapped, &context_, [this] {
      aloneInARow_ = renderedSinceShown_ ? 0 : aloneInARow_ + 1;
      renderedSinceShown_ = false;
    });
  }
  int aloneInARow() const { return aloneInARow_; }
  int rendered() const { return rendered_; }

 private:
  QObject context_;
  int aloneInARow_ = 0;
  int rendered_ = 0;
  bool renderedSinceShown_ = false;
};

// Waits until `steps` steps in a row are painted alone, the last handing over no more than the
// bars' square.
void expectStepsPaintedAlone(WindowSession& s, QQuickItem* bars, int steps) {
  const QRect square = sceneRect(bars).toAlignedRect().adjusted(-1, -1, 1, 1);
  FrameCount frames(s.window());
  QTRY_VERIFY_WITH_TIMEOUT(frames.aloneInARow() >= steps, 5000);
  const QRegion flushed = lastSoftwareFlush(s.window());
  QVERIFY2(!flushed.isEmpty() && flushed.subtracted(square).isEmpty(),
           qPrintable(QString("handed over %1 x %2")
                          .arg(flushed.boundingRect().width())
                          .arg(flushed.boundingRect().height())));
}

}  // namespace

class PlayingRowFramesJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void theBarsStepAloneWhileNothingElseChanges() {
    storeSongs(env_.folders(), numberedSongs(30));
    WindowSession s(env_.folders());
    QQuickItem* list = waitForItem(s, "trackList");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, numberedSong(2)) != nullptr, 10000);
    waitUntilStill(s, list);

    QQuickItem* playing = rowTitled(s, numberedSong(2));
    s.click(playing, 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(playing->property("isCurrent").toBool(), 5000);
    QQuickItem* bars = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((bars = firstInside(playing,
                                                 [](const QQuickItem* item) {
                                                   return item->inherits("qlm::EqualizerBarsItem");
                                                 })) != nullptr,
                             5000);
    expectStepsPaintedAlone(s, bars, 6);
    if (QTest::currentTestFailed()) return;

    // The pointer over another row: its hover fill is the renderer's, then the steps go on alone.
    QQuickItem* other = rowTitled(s, numberedSong(5));
    FrameCount hovered(s.window());
    QTest::mouseMove(&s.window(), sceneRect(other).center().toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(hovered.rendered() > 0, 5000);
    expectStepsPaintedAlone(s, bars, 6);
  }
};

QTEST_MAIN(PlayingRowFramesJourney)
#include "playing_row_frames_journey_test.moc"
