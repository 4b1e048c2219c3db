// What the lyrics panel shows and offers for each state, what its menu's choices do (and that a
// choice made after the track changed is dropped), and that lyrics notices show only while a
// panel is on screen.

#include <QtTest>

#include "core/ui/user_notices.h"
#include "features/lyrics/lyrics_panel_model.h"
#include "lyrics_rig.h"
#include "support/run_task.h"

using namespace qlm;
using test::lyricsItem;
using test::LyricsRig;
using test::runTask;

namespace {

// Stands in for the real notices and keeps only the text; the other two arguments are ignored.
class RecordedNotices : public UserNotices {
 public:
  QStringList texts;
  void showNotice(const QString& text, const QString&, const QString&) override { texts.append(text); }
};

// Extends the lyrics rig with tag texts for a synced and a plain track, and with the panel's
// model. The notices must be overridden before the model is made, because it is built from the
// container.
struct PanelRig : LyricsRig {
  PanelRig() {
    tags["/disk/synced.mp3"] = "[00:01.00]one\n[00:02.00]two";
    tags["/disk/plain.mp3"] = "just words";
    container.override<UserNotices>(userNoticesProvider, notices);
    model = std::make_unique<LyricsPanelModel>(container);
  }
  // The model goes first, while the container and controller of the base rig still exist.
  ~PanelRig() { model.reset(); }

  /// The menu as it opens now: value -> entry.
  QMap<QString, MenuEntry> menu() {
    QMap<QString, MenuEntry> entries;
    for (const MenuEntry& e : model->menuEntries())
      if (!e.divider) entries.insert(e.value.toString(), e);
    return entries;
  }
  // Keeps the order of the menu and marks dividers with "-", which the map above cannot express.
  QStringList menuValues() {
    QStringList values;
    for (const MenuEntry& e : model->menuEntries()) values << (e.divider ? QString("-") : e.value.toString());
    return values;
  }

  std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
  std::unique_ptr<LyricsPanelModel> model;
};

}  // namespace

class LyricsPanelModelTest : public QObject {
  Q_OBJECT

 private slots:
  void eachStateShowsItsViewAndMenu() {
    PanelRig rig;
    QCOMPARE(rig.model->view(), QString("unavailable"));
    QCOMPARE(rig.model->messageTitle(), QString("No lyrics"));

    rig.play({lyricsItem("synced"), lyricsItem("plain"), lyricsItem("none")}, 0);
    rig.settle();
    QCOMPARE(rig.model->view(), QString("synced"));
    QCOMPARE(rig.model->lines()->rowCount(), 2);
    QCOMPARE(rig.menuValues(), QStringList({"edit", "search", "details", "auto", "versions", "timing",
                                            "remove", "-", "artwork"}));
    QCOMPARE(rig.menu()["edit"].label, QString("Edit Lyrics"));
    QCOMPARE(rig.menu()["search"].label, QString("Search Online"));
    QVERIFY(rig.menu()["remove"].destructive);
    // The text is given back with its time stamps, so that an editor starts from what is stored.
    QCOMPARE(rig.model->shownText(), QString("[00:01.00]one\n[00:02.00]two"));
    QCOMPARE(rig.model->offsetText(), QString("On time"));

    rig.queue.jumpTo(1);
    rig.settle();
    QCOMPARE(rig.model->view(), QString("plain"));
    // Plain words have no timing to shift, but they can still be removed.
    QVERIFY(!rig.menu().contains("timing"));
    QVERIFY(rig.menu().contains("remove"));
    QVERIFY(!rig.model->fromLrclib());

    rig.queue.jumpTo(2);
    rig.settle();
    QCOMPARE(rig.model->view(), QString("empty"));
    QVERIFY(!rig.menu().contains("timing") && !rig.menu().contains("remove"));
    // The entry keeps its value "edit" and changes only its label when there are no lyrics.
    QCOMPARE(rig.menu()["edit"].label, QString("Add Lyrics"));
    QVERIFY(!rig.model->searchedOnline() && !rig.model->hasVersions());
  }

  void aRunningSearchDisablesTheSearchEntries() {
    PanelRig rig;
    rig.play({lyricsItem("none")});
    rig.settle();
    rig.server.answer(test::FakeAnswer::hang());
    Task<> searching = rig.controller->searchOnline();
    // Checked without running the event loop: the task starts on the call and sets the searching
    // state before it first waits.
    QCOMPARE(rig.model->view(), QString("searching"));
    QVERIFY(!rig.menu()["search"].enabled);
    QVERIFY(!rig.menu()["details"].enabled);
    // Choosing among versions stays possible during a search.
    QVERIFY(rig.menu()["versions"].enabled);
    QTRY_COMPARE(rig.server.requests().size(), 1);
    rig.clock->advance(10'000);  // the hanging request times out
    runTask(std::move(searching));
    // No lyrics were on show, so the timeout leads to the failed view rather than to a notice.
    QCOMPARE(rig.model->view(), QString("failed"));
    QCOMPARE(rig.model->messageTitle(), QString("Couldn't load lyrics."));
  }

  void menuChoicesAndTheirTrack() {
    PanelRig rig;
    rig.play({lyricsItem("synced"), lyricsItem("plain")}, 0);
    rig.settle();

    // Panel-side choices come back; nothing is done for a track that is no longer current.
    QCOMPARE(rig.model->chooseMenu("edit", "synced"), QString("edit"));
    QCOMPARE(rig.model->chooseMenu("timing", "synced"), QString("timing"));
    // The second argument is the track the menu was opened for. The current one is "synced", so a
    // choice for "plain" is dropped and returns an empty string.
    QCOMPARE(rig.model->chooseMenu("remove", "plain"), QString());
    // Gives a removal that was started by mistake the chance to run, so the next check would
    // notice it.
    QCoreApplication::processEvents();
    QVERIFY(!rig.recordOf("synced") && !rig.recordOf("plain"));

    // "Search Automatically" sets the opposite of what the menu showed.
    QVERIFY(!rig.menu()["auto"].checked);
    rig.model->chooseMenu("auto", "synced");
    QVERIFY(rig.autoSearch->value());
    QVERIFY(rig.menu()["auto"].checked);
    rig.model->chooseMenu("auto", "synced");
    QVERIFY(!rig.autoSearch->value());

    // "Remove Lyrics" removes at once, without asking.
    rig.model->chooseMenu("remove", "synced");
    // The removal runs on after chooseMenu has returned, so the view is waited for.
    QTRY_COMPARE(rig.model->view(), QString("empty"));
    QVERIFY(rig.recordOf("synced")->isDismissed);

    // Going back to the artwork is done by switching off the setting that shows the lyrics panel.
    rig.model->chooseMenu("artwork", "synced");
    QVERIFY(!rig.panelVisible->value());
  }

  void noticesShowOnlyWhileAPanelIsOnScreen() {
    PanelRig rig;
    rig.play({lyricsItem("synced")});
    rig.settle();
    runTask(rig.controller->searchOnline());  // nothing found while lyrics show: a notice
    // The controller ends the search in the same way each time; the model drops the notice because
    // no panel has been reported as shown.
    QVERIFY(rig.notices->texts.isEmpty());
    rig.model->panelShown();
    runTask(rig.controller->searchOnline());
    QCOMPARE(rig.notices->texts, QStringList({"No lyrics found"}));
    rig.model->panelHidden();
    runTask(rig.controller->searchOnline());
    // Still one, the notice from the time the panel was visible.
    QCOMPARE(rig.notices->texts.size(), 1);
  }

  void theTimingTextAndTheActiveLinesFollowTheController() {
    PanelRig rig;
    rig.play({lyricsItem("synced")});
    rig.settle();
    // No line has started, which is reported as -1.
    QCOMPARE(rig.model->activeFirst(), -1);
    // At 3 s the second line, which starts at 2 s, is active, so the index is 1. The range is
    // recalculated by hand here instead of waiting for playback to do it.
    rig.positionMs = 3'000;
    rig.activeRange->update();
    QCOMPARE(rig.model->activeFirst(), 1);
    QVERIFY(rig.model->lines()->data(rig.model->lines()->index(1), LyricLinesModel::ActiveRole).toBool());
    // A negative offset delays the lines: 1 s becomes 2.5 s and 2 s becomes 3.5 s. At 3 s the
    // first line is active again, and no further update is needed because the offset change
    // triggers it.
    QVERIFY(runTask(rig.controller->setOffset(-1'500)));
    QCOMPARE(rig.model->offsetMs(), -1'500);
    QCOMPARE(rig.model->offsetText(), QString("Lyrics 1.5 s later"));
    QCOMPARE(rig.model->activeFirst(), 0);  // the lines now start at 2.5 s and 3.5 s
  }

  void theHighlightChangesAtOnceWhenTheDesktopAsksForReducedMotion() {
    PanelRig rig;
    // Attached before the first switch, so the counts below show exactly one signal for each
    // change of the fade.
    QSignalSpy followed(rig.model.get(), &LyricsPanelModel::highlightFadeChanged);
    QCOMPARE(rig.model->highlightFadeMs(), 250);
    rig.motion->applyAnimationsEnabled(false);
    // A fade of 0 ms switches the highlight without any transition.
    QCOMPARE(rig.model->highlightFadeMs(), 0);
    QCOMPARE(followed.size(), 1);
    rig.motion->applyAnimationsEnabled(true);
    QCOMPARE(rig.model->highlightFadeMs(), 250);
    QCOMPARE(followed.size(), 2);
  }
};

QTEST_GUILESS_MAIN(LyricsPanelModelTest)
#include "lyrics_panel_model_test.moc"
