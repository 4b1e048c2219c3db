// Editing the track that is playing: the real playback controller plays a real MP3 through libmpv
// (no sound device) while the editor replaces the file; the queue shows the new values at once and
// the track plays on from where it was, without being opened again.

#include <QtTest>

#include "shared/widgets/kit_installation.h"

#include "core/playback/playback_controller.h"
#include "core/prefs/preference_store.h"
#include "features/library/tag_edit/id3_tag.h"
#include "id3_fixtures.h"
#include "support/run_task.h"
#include "track_editor_rig.h"

using namespace std::chrono_literals;
using namespace qlm;
using namespace qlm::test;

class TrackEditorPlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void theTrackThatIsPlayingKeepsPlayingWithItsNewValues() {
    TrackEditorRig rig;
    rig.container.override(sharedPreferencesProvider,
                           PreferenceStore::open(rig.library.dir.filePath("prefs.json")));
    connectKitServices(rig.container);
    const QString path = rig.songPath("playing.mp3");
    QCOMPARE(makeBareMp3(rig.songsDir(), "playing.mp3", 6), path);
    QVERIFY(tagMp3(path, {{"version", 4}, {"texts", QJsonObject{{"TIT2", "Before"}}}}));
    rig.addSong("playing", "playing.mp3", "Before");
    rig.addSong("next", "next.mp3", "Next");
    AudioPlayerService& player = rig.container.read(playerServiceProvider);
    PlaybackController& playback = rig.container.read(playbackControllerProvider);

    QVERIFY(runTask(playback.playContext({rig.track("playing"), rig.track("next")}, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.position() > 800ms, 5000);
    QSignalSpy opened(&player, &AudioPlayerService::durationChanged);

    QCOMPARE(rig.save("playing", TrackEdit{.title = "After", .artist = "Someone"}),
             TrackEditOutcome::savedToFile);
    const Micros savedAt = player.position();
    QCOMPARE(Id3Tag::read(path)->text("TIT2"), QString("After"));
    QCOMPARE(rig.queue().state().current()->title(), QString("After"));
    QCOMPARE(rig.queue().state().current()->artist(), QString("Someone"));

    // It plays on from where it was: a reopened file would start again from 0.
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > savedAt + 1s, 5000);
    QVERIFY(player.isPlaying());
    QCOMPARE(rig.queue().state().currentIndex, 0);
    QCOMPARE(opened.size(), 0);
    runTask(player.dispose());
  }
};

QTEST_MAIN(TrackEditorPlaybackTest)
#include "track_editor_playback_test.moc"
