#pragma once
// Everything the playback controller and session work with, for tests: a throw-away library and
// preference file, the fake player (or a real engine the test gives), a fake clock, scripted
// dialogs and the real queue.

#include <QTemporaryDir>

#include "core/playback/playback_controller.h"
#include "shared/notices/notice_service.h"
#include "support/fake_audio_player_service.h"
#include "support/fake_clock.h"
#include "support/fake_dialog_service.h"

namespace qlm::test {

struct PlaybackRig {
  PlaybackRig();
  /// The controller and session drive `engine`, which finds the files at `folder` + stored path.
  PlaybackRig(AudioPlayerService& engine, const QString& folder);
  /// The preference store writes its files through `prefsFileWriter` (on its worker).
  explicit PlaybackRig(PreferenceStore::FileWriter prefsFileWriter);

  /// Adds a track "/songs/<id>.<extension>" of `durationMs` with a saved progress.
  Track addTrack(const QString& id, qint64 durationMs = 240'000, double progress = 0,
                 const QString& extension = QStringLiteral("mp3"));
  QList<Track> addTracks(const QString& letters, qint64 durationMs = 240'000);
  Track track(const QString& id) const { return *tracks->byId(id); }
  /// Writes the preference writer's gathered values.
  void flushPrefs() { clock->advance(PrefsWriter::kDelayMs); }

  QTemporaryDir dir;
  TrackFileResolver trackFile;
  std::shared_ptr<LibraryDatabase> db;
  std::shared_ptr<TrackRepository> tracks;
  std::shared_ptr<PreferenceStore> store;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<PrefsWriter> writer;
  FakeAudioPlayerService player;
  QueueController queue{QRandomGenerator(11)};
  FakeDialogService dialogs;
  PlaybackPrompts prompts{dialogs};
  NoticeService notices;
  std::unique_ptr<CrossfadeSeconds> crossfade;
  std::unique_ptr<PlaybackSession> session;
  std::unique_ptr<PlaybackController> controller;

 private:
  PlaybackRig(AudioPlayerService* engine, const QString& folder, PreferenceStore::FileWriter prefsFileWriter);
};

}  // namespace qlm::test
