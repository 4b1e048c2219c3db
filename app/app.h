#pragma once
// The application root: the start-up sequence, the state it keeps for its deferred work, and the
// root element in the engine's window.
//
// Start-up opens the long-lived stores in a fixed order (preferences, library database, lyrics
// store, song storage), finishes an interrupted restore, retries pending deletes, finishes the tag
// saves that a crash cut off between the file and the record, starts the
// playback log, builds the provider container with the values fixed from outside, starts the
// desktop services, shows the root element and then runs the deferred work. A library file that
// another program holds locked is waited for up to 30 s, the window saying so meanwhile. When a
// step up to the restore recovery fails, the remaining steps do not run: the failure is logged and
// the window shows what failed and where the data folder is, with a button that closes the program.
// Once the window has drawn its first frame, SQLite's quick check of the library runs on a worker;
// a damaged library is then told in the window and never written to in this run.
//
// One App per process, owned by the engine; UI thread only.

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QStringList>
#include <memory>

#include "core/di/provider.h"
#include "core/platform/desktop_startup.h"
#include "core/storage/app_folders.h"
#include "core/telemetry/telemetry_config.h"
#include "core/utils/task.h"

namespace qlm {

class Engine;
class TrackRepository;
class PreferenceStore;
class LibraryDatabase;
class ArtworkStore;
class LyricsStore;
class AppStorage;
class Analytics;
class DbError;
class ExitSignals;

class App : public QObject {
  Q_OBJECT
 public:
  enum class Phase { starting, running, failed };
  Q_ENUM(Phase)

  /// `arguments`: the host's command line after the program path, often empty. `telemetry`: where
  /// the usage events go (tests give a loopback endpoint).
  App(Engine& engine, QStringList arguments, AppFolders folders = AppFolders::fromEnvironment(),
      TelemetryConfig telemetry = TelemetryConfig::fromBuild(), QObject* parent = nullptr);
  ~App() override;

  /// Starts the sequence; it goes on on the event loop. `phaseChanged` reports its end.
  void start();

  Phase phase() const { return phase_; }
  /// The container, once step 10 has made it; null before and after a failure.
  ProviderContainer* container() const { return container_.get(); }
  /// False when the restore recovery could not finish (stray songs are then not imported).
  bool recoveryOk() const { return recoveryOk_; }
  const AppFolders& folders() const { return folders_; }

 signals:
  void phaseChanged(Phase phase);

 private:
  Task<> run();
  Task<> openStores(QString& step);
  /// Brings the records of tag saves cut off after their file was replaced to their files.
  void finishTagSaves(TrackRepository& tracks);
  void watchExitSignalsDuringStartup();
  Task<> exitDuringStartup(int signalNumber);
  void startServices();
  QString libraryFilePath() const;
  QString failureReason(const DbError& e) const;
  /// The window says that start-up waits for the library file, which another program holds.
  void showWaiting();
  void showRoot();
  void showFailure(const QString& step, const QString& reason);
  void setPhase(Phase phase);

  Engine& engine_;
  QStringList arguments_;
  AppFolders folders_;
  TelemetryConfig telemetry_;
  Phase phase_ = Phase::starting;

  std::shared_ptr<PreferenceStore> preferences_;
  std::shared_ptr<Analytics> analytics_;
  DesktopWindow window_;
  std::shared_ptr<LibraryDatabase> database_;
  std::shared_ptr<ArtworkStore> artworkStore_;
  std::shared_ptr<LyricsStore> lyricsStore_;
  std::shared_ptr<AppStorage> storage_;
  bool recoveryOk_ = false;
  qint64 startedAtMicros_ = 0;  ///< when start() ran, in microseconds since the epoch
  std::unique_ptr<ProviderContainer> container_;
  std::unique_ptr<ExitSignals> startupExitSignals_;
};

}  // namespace qlm
