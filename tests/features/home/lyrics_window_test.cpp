// Lyrics in the real program, as a new user meets them: a song whose file carries synced lyrics
// shows them in the now-playing screen in step with playback, a click on a line seeks, the timing
// bar shifts them; a song without lyrics is searched on a loopback LRCLIB stand-in (failing
// answering without end, failing, then listing versions to choose from), its chosen lyrics are
// edited, and they are still there after a restart; deleting the song deletes them. Any QML
// warning fails the test.

#include <QtTest>

#include "core/l10n/l10n.h"
#include "core/lyrics/lrclib_config.h"
#include "core/lyrics/lyrics_prefs.h"
#include "core/lyrics/lyrics_store.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "features/library/library_tracks.h"
#include "features/library/track_list/track_deletion.h"
#include "features/lyrics/lyrics_panel_model.h"
#include "shared/navigation/screen_flags.h"
#include "support/audio_fixtures.h"
#include "support/fake_lrclib_server.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::FakeAnswer;
using test::WindowSession;

namespace {

// Long enough that no song plays to its end and moves the queue on while a test works the window.
constexpr int kSongSeconds = 90;

const QString kSynced =
    "[00:00.40]The first line\n[00:01.20]The second line\n[00:02.40]The third line\n"
    "[00:03.60]The fourth line";

QByteArray versionsJson() {
  return R"json([{"id":11,"trackName":"Quiet","artistName":"Field Band","albumName":"Stones","duration":90,
               "plainLyrics":"Words of the quiet song\n\nA second verse"},
              {"id":12,"trackName":"Quiet (Live)","artistName":"Field Band","duration":240,
               "syncedLyrics":"[00:01]live\n[00:02]version"}])json";
}

/// Points the program's LRCLIB client at the stand-in; before anything reads the lyrics service.
// The texts that the visible items inside `root` show, sorted.
QStringList textsIn(QQuickItem* root) {
  QStringList texts;
  QList<QQuickItem*> pending{root};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    if (!item->isVisible() || item->opacity() == 0.0) continue;
    pending += item->childItems();
    const QString text = item->property("text").toString();
    if (!text.isEmpty()) texts.append(text);
  }
  texts.sort();
  return texts;
}

// The visible item inside `root` that shows `text`.
QQuickItem* itemShowing(QQuickItem* root, const QString& text) {
  QList<QQuickItem*> pending{root};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    if (!item->isVisible()) continue;
    if (item->property("text").toString() == text) return item;
    pending += item->childItems();
  }
  return nullptr;
}

void useFakeLrclib(WindowSession& s, const test::FakeLrclibServer& server) {
  LrclibConfig config = LrclibConfig::fromBuild();
  config.baseUrl = server.baseUrl();
  s.c().override(lrclibConfigProvider, std::make_shared<LrclibConfig>(config));
}

}  // namespace

class LyricsWindowTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QTemporaryDir music_;
  test::FakeLrclibServer server_;

  LyricsPanelModel& panel(WindowSession& s) { return s.c().read(lyricsPanelModelProvider); }

  void openNowPlaying(WindowSession& s) {
    s.click(s.find("miniPlayer"), 0.5);
    QTRY_VERIFY(s.c().read(nowPlayingVisibleProvider).get());
  }

  /// The now-playing screen goes before the program does, as a user leaves it.
  void closeNowPlaying(WindowSession& s) {
    s.c().read(nowPlayingVisibleProvider).set(false);
    QTRY_VERIFY(s.find("lyricsPanel") == nullptr);
  }

  QQuickItem* versionRow(WindowSession& s, const QString& title) {
    for (QQuickItem* row : s.all("lrclibRecordRow"))
      if (row->property("record").toMap().value("title").toString() == title) return row;
    return nullptr;
  }

  void chooseFromMenu(WindowSession& s, const QString& value) {
    s.click(s.find("lyricsMenuButton"));
    QObject* menu = s.window().findChild<QObject*>("lyricsMenu");
    QVERIFY(menu);
    // A menu takes clicks once it has faded in.
    QTRY_VERIFY(menu->property("opened").toBool() && s.menuEntry(value) != nullptr);
    s.click(s.menuEntry(value));
    QTRY_VERIFY(!menu->property("visible").toBool());
  }

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".*")); }

  void syncedLyricsFromTheFileFollowPlayback() {
    QVERIFY(test::makeAudioFile(music_.filePath("Sung.mp3"), kSongSeconds,
                                {{"title", "Sung"}, {"artist", "Mira Solenne"}, {"lyrics", kSynced}}));
    QVERIFY(test::makeAudioFile(music_.filePath("Quiet.mp3"), kSongSeconds,
                                {{"title", "Quiet"}, {"artist", "Field Band"}}));
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    useFakeLrclib(s, server_);
    test::dropPaths(s.window(), {music_.path()});
    QTRY_COMPARE_WITH_TIMEOUT(s.c().read(allTracksProvider).count(), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 2, 5000);
    s.click(s.row(1), 0.3);  // "Sung", after "Quiet"
    QueueController& queue = s.c().read(queueControllerProvider);
    QTRY_COMPARE_WITH_TIMEOUT(queue.state().current()->title(), QString("Sung"), 5000);
    openNowPlaying(s);

    // Ctrl+L shows the lyrics card in place of the cover, and the file's lines in it.
    QTest::keyClick(&s.window(), Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(s.c().read(lyricsPanelVisibleProvider).value());
    QTRY_COMPARE_WITH_TIMEOUT(s.all("lyricsLine").size(), 4, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(panel(s).activeFirst() >= 1, 5000);  // playback moves the highlight
    QStringList shown;
    for (QQuickItem* line : s.all("lyricsLine")) shown << line->property("text").toString();
    shown.sort();
    QCOMPARE(shown, QStringList({"The first line", "The fourth line", "The second line", "The third line"}));
    test::shoot(s.window(), "lyrics-synced");

    // A click on the last line plays from its start.
    PlayerStatus& status = s.c().read(playerStatusProvider);
    QQuickItem* fourth = nullptr;
    for (QQuickItem* line : s.all("lyricsLine"))
      if (line->property("text").toString() == "The fourth line") fourth = line;
    QVERIFY(fourth);
    s.click(fourth, 0.1);
    QTRY_VERIFY_WITH_TIMEOUT(status.positionMs() >= 3'500, 3000);
    QTRY_COMPARE(panel(s).activeFirst(), 3);

    // The timing bar moves the lyrics half a second earlier per click; the record keeps it.
    chooseFromMenu(s, "timing");
    QTRY_VERIFY(s.find("lyricsTimingBar") != nullptr);
    s.click(s.find("lyricsEarlier"));
    QTRY_COMPARE(panel(s).offsetMs(), 500);
    QTRY_VERIFY(s.find("lyricsOffsetReset") != nullptr);
    test::shoot(s.window(), "lyrics-timing");
    const auto stored = test::runTask(s.c().read(lyricsStoreProvider).read(queue.state().current()->id()));
    QCOMPARE(stored->offsetMs, 500);
    s.click(s.find("lyricsTimingDone"));
    QTRY_VERIFY(s.find("lyricsTimingBar") == nullptr);
    closeNowPlaying(s);
  }

  void aSongWithoutLyricsFindsThemOnline() {
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    useFakeLrclib(s, server_);
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 2, 10000);
    s.click(s.row(0), 0.3);  // "Quiet"
    QueueController& queue = s.c().read(queueControllerProvider);
    QTRY_COMPARE_WITH_TIMEOUT(queue.state().current() ? queue.state().current()->title() : QString(),
                              QString("Quiet"), 5000);
    openNowPlaying(s);  // the lyrics card shows again: the setting was kept
    QTRY_COMPARE_WITH_TIMEOUT(panel(s).view(), QString("empty"), 5000);
    QVERIFY(server_.requests().isEmpty());  // no search without the user asking
    test::shoot(s.window(), "lyrics-empty");

    // No network: the panel says so and offers to try again.
    server_.answer(FakeAnswer::reset());
    server_.answer(FakeAnswer::reset());             // Qt tries a reset request once more
    s.clickWhenStill(s.find("lyricsSearchButton"));  // the now-playing screen may still be coming in
    QTRY_COMPARE_WITH_TIMEOUT(panel(s).view(), QString("failed"), 5000);
    test::shoot(s.window(), "lyrics-failed");

    // A server that answers without end: the search gives up on it long before it fills the
    // memory, and finds nothing (the lookup, two searches and the versions' two searches).
    const qsizetype asked = server_.requests().size();
    server_.answer(FakeAnswer::endless());
    s.click(s.find("lyricsTryAgain"));
    QTRY_COMPARE_WITH_TIMEOUT(server_.requests().size(), asked + 5, 10000);
    QTRY_COMPARE(panel(s).view(), QString("empty"));
    QVERIFY2(server_.endlessBytesSent() < qint64(64) << 20,
             qPrintable(QString("%1 bytes were taken").arg(server_.endlessBytesSent())));

    // Nothing matches directly (three lookups), then the versions come in.
    server_.answer(FakeAnswer::json(404, "{}"));
    server_.answer(FakeAnswer::json(200, "[]"));
    server_.answer(FakeAnswer::json(200, "[]"));
    server_.answer(FakeAnswer::json(200, versionsJson()));
    s.click(s.find("lyricsSearchButton"));
    QTRY_VERIFY_WITH_TIMEOUT(panel(s).searchedOnline() && panel(s).hasVersions(), 5000);
    QTRY_VERIFY(s.find("lyricsVersionsButton") != nullptr);
    test::shoot(s.window(), "lyrics-not-found");

    s.click(s.find("lyricsVersionsButton"));
    QTRY_COMPARE_WITH_TIMEOUT(s.all("lrclibRecordRow").size(), 2, 5000);
    test::shoot(s.window(), "lyrics-versions");
    QVERIFY(versionRow(s, "Quiet"));
    s.clickWhenStill(versionRow(s, "Quiet"));
    QTRY_COMPARE_WITH_TIMEOUT(panel(s).view(), QString("plain"), 5000);
    QTRY_VERIFY(s.find("lyricsVersionDialog") == nullptr);
    QCOMPARE(panel(s).lines()->rowCount(), 3);
    QTRY_VERIFY(!s.all("lyricsPlainLine").isEmpty());
    test::shoot(s.window(), "lyrics-plain");

    // The edit dialog opens with the text on show.
    chooseFromMenu(s, "edit");
    QTRY_VERIFY(s.find("lyricsEditText") != nullptr);
    QCOMPARE(s.find("lyricsEditText")->property("text").toString(),
             QString("Words of the quiet song\n\nA second verse"));
    test::shoot(s.window(), "lyrics-edit");
    // Once the text is changed, Cancel asks first, in its own words and buttons.
    s.click(s.find("lyricsEditText"));
    s.type("!");
    s.click(s.find("lyricsSheetCancel"));
    QTRY_VERIFY(s.find("alertBox") != nullptr);
    const auto shown = [](const char* text) { return L10n::instance().lookup(text); };
    QStringList question{shown("Discard"), shown("Discard changes?"), shown("Keep Editing")};
    question.sort();
    QTRY_COMPARE(textsIn(s.find("alertBox")), question);
    s.clickWhenStill(itemShowing(s.find("alertBox"), shown("Discard")));
    QTRY_VERIFY(s.find("lyricsEditDialog") == nullptr);

    // A search that hangs shows the searching state; the next track ends it.
    server_.answer(FakeAnswer::hang());
    chooseFromMenu(s, "search");
    QTRY_COMPARE_WITH_TIMEOUT(panel(s).view(), QString("searching"), 5000);
    test::shoot(s.window(), "lyrics-searching");
    QTest::keyClick(&s.window(), Qt::Key_Right, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(queue.state().current()->title(), QString("Sung"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel(s).view(), QString("synced"), 5000);
    closeNowPlaying(s);
  }

  void chosenLyricsAreKeptAfterARestart() {
    const qsizetype requests = server_.requests().size();
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    useFakeLrclib(s, server_);
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 2, 10000);
    s.click(s.row(0), 0.3);
    openNowPlaying(s);
    QTRY_COMPARE_WITH_TIMEOUT(panel(s).view(), QString("plain"), 5000);
    QCOMPARE(panel(s).fromLrclib(), true);
    QCOMPARE(server_.requests().size(), requests);
    const QString id = s.c().read(queueControllerProvider).state().current()->id();
    closeNowPlaying(s);

    // Deleting the track from the library deletes its lyrics record too.
    LyricsStore& store = s.c().read(lyricsStoreProvider);
    QVERIFY(store.fileOf(id));
    Task<bool> deleting = s.c().read(trackDeletionProvider).confirmAndDelete({id});
    QTRY_VERIFY(std::ranges::any_of(s.window().findChildren<QObject*>(), [](QObject* o) {
      return QString(o->metaObject()->className()).startsWith("ServiceDialog") &&
             o->property("visible").toBool();
    }));  // "Are you sure?"
    QTest::keyClick(&s.window(), Qt::Key_Return);
    QVERIFY(test::runTask(std::move(deleting)));
    QCOMPARE(store.fileOf(id), std::nullopt);
    QTRY_COMPARE(s.all("trackRow").size(), 1);
  }
};

QTEST_MAIN(LyricsWindowTest)
#include "lyrics_window_test.moc"
