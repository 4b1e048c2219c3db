#include "app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <chrono>

#include "core/audio/lib/mpv_engine.h"
#include "core/db/library_damage_alert.h"
#include "core/db/library_database.h"
#include "core/db/library_lock_wait.h"
#include "core/db/track_repository.h"
#include "core/di/qml_container.h"
#include "core/diagnostics/playback_log.h"
#include "core/l10n/l10n.h"
#include "core/l10n/language_controller.h"
#include "core/l10n/tr.h"
#include "core/lyrics/lyrics_store.h"
#include "core/platform/desktop_hooks.h"
#include "core/platform/desktop_startup.h"
#include "core/platform/exit_signals.h"
#include "core/platform/open_files_service.h"
#include "core/platform/smtc_service.h"
#include "core/platform/window_service.h"
#include "core/playback/eq_controller.h"
#include "core/playback/playback_session.h"
#include "core/prefs/preference_store.h"
#include "core/prefs/prefs_writer.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/theme/hover_after_moves.h"
#include "core/theme/theme_controller.h"
#include "core/ui/background_task.h"
#include "core/ui/dialog_service.h"
#include "core/ui/user_notices.h"
#include "core/utils/atomic_file.h"
#include "core/utils/log_categories.h"
#include "core/utils/make_folder.h"
#include "core/utils/task.h"
#include "deferred_start.h"
#include "engine/engine.h"
#include "features/backup/backup_lifecycle.h"
#include "features/backup/restore/restore_recovery.h"
#include "features/import/phone_share/phone_share_providers.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/tag_edit/edit_track_sheets.h"
#include "features/library/tag_edit/tag_edit_journal.h"
#include "features/library/tag_edit/track_editor.h"
#include "features/lyrics/lyrics_installation.h"
#include "features/playlists/add_to_playlist.h"
#include "shared/widgets/artwork_files.h"
#include "shared/widgets/kit_installation.h"

namespace qlm {
namespace {

const QUrl kRootElement(QStringLiteral("qrc:/Quilmera/QuilmeraApp.qml"));
const QUrl kFailureElement(QStringLiteral("qrc:/Quilmera/StartupFailureView.qml"));
const QUrl kWaitingElement(QStringLiteral("qrc:/Quilmera/StartupWaitingView.qml"));

// What the desktop services use of the library.
std::shared_ptr<DesktopHooks> desktopHooks(ProviderContainer& c, std::shared_ptr<ArtworkStore> artwork) {
  auto hooks = std::make_shared<DesktopHooks>();
  hooks->storeAndImport = [&c](QStringList paths, QString source) {
    return c.read(scanServiceProvider).storeAndImport(std::move(paths), std::move(source));
  };
  hooks->closeDurationProber = [&c]() -> std::optional<Task<>> {
    if (!c.has(durationProberProvider)) return std::nullopt;
    return c.read(durationProberProvider).close();
  };
  hooks->stopBackupJobs = [&c] { return stopBackupJobs(c); };
  hooks->stopPhoneShare = [&c]() -> std::optional<Task<>> {
    if (!c.has(phoneShareControllerProvider)) return std::nullopt;
    return c.read(phoneShareControllerProvider).stop();
  };
  hooks->finishSaves = [&c]() -> std::optional<Task<>> {
    if (!c.has(trackEditorProvider)) return std::nullopt;
    return c.read(trackEditorProvider).finishSaves();
  };
  hooks->artworkFile = [artwork = std::move(artwork)](const QString& id) { return artwork->fileFor(id); };
  return hooks;
}

}  // namespace

App::App(Engine& engine, QStringList arguments, AppFolders folders, TelemetryConfig telemetry,
         QObject* parent)
    : QObject(parent),
      engine_(engine),
      arguments_(std::move(arguments)),
      folders_(std::move(folders)),
      telemetry_(std::move(telemetry)) {}

App::~App() = default;

void App::start() {
  // Every temporary file of a write of this run is stamped later than this.
  startedAtMicros_ = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  runInBackground(run(), lcStartup, QStringLiteral("start"));
}

Task<> App::run() {
  QString step;
  try {
    // The toolkit's binding is the engine the host made.
    step = QStringLiteral("Preparing the audio engine");
    // Until the exit sequence takes over, the system's request to exit (on the failure screen,
    // say) still ends the program in order.
    watchExitSignalsDuringStartup();
    useAudioEngineLocale();
    SmtcService::ensureInitialized();

    // The preferences, which a new install starts in dark mode.
    step = QStringLiteral("Opening the preferences");
    preferences_ = PreferenceStore::open(PreferenceStore::filePathIn(folders_.supportDir()));
    co_await ThemeController::startNewInstallInDarkMode(*preferences_);

    // Analytics connects in the background.
    analytics_ = std::make_shared<Analytics>(telemetry_);

    // The interface language; Qt carries the date formats of every locale itself.
    step = QStringLiteral("Loading the interface language");
    LanguageController::loadAtStartup(*preferences_);

    // The window's place, before anything slow: the host shows it with the first frame.
    step = QStringLiteral("Placing the window");
    window_ = placeDesktopWindow(engine_.window(), preferences_);

    // The library database and the artwork, lyrics and song stores, with what a run cut off left.
    co_await openStores(step);

    // Deletes that failed last time, unless a track uses the file again.
    step = QStringLiteral("Retrying pending deletes");
    TrackRepository tracks(*database_);
    Task<void> retrying =
        storage_->retryDeletes([&tracks](const QString& storedPath) { return tracks.fileInUse(storedPath); });
    co_await retrying;

    // A tag save cut off between replacing its file and writing its record.
    finishTagSaves(tracks);

    // The audio engines' log.
    PlaybackLog::start(storage_->logsDir());
    PlaybackLog::noteStart();

    // The container, with the values that start-up opened.
    step = QStringLiteral("Starting the services");
    container_ = std::make_unique<ProviderContainer>();
    container_->override(sharedPreferencesProvider, preferences_);
    container_->override(realmProvider, database_);
    container_->override(artworkStoreProvider, artworkStore_);
    container_->override(lyricsStoreProvider, lyricsStore_);
    container_->override(appStorageProvider, storage_);
    container_->override(analyticsProvider, analytics_);
    container_->override(windowServiceProvider, window_.service);
    container_->override(desktopHooksProvider, desktopHooks(*container_, artworkStore_));
    // What core asks of the interface (notices, dialogs) is the kit's; covers come from the store.
    connectKitServices(*container_);
    preferences_->tellWriteFailuresTo(container_->read(userNoticesProvider));
    connectAddToPlaylist(*container_);
    alertOnLibraryDamage(database_->health(), container_->read(dialogServiceProvider),
                         database_->connection().path());
    connectEditTrackDialog(*container_);
    // Deleting tracks forgets their lyrics.
    connectLyrics(*container_);
    container_->override(artworkFilesProvider,
                         std::make_shared<ArtworkFiles>(
                             [store = artworkStore_](const QString& id) { return store->fileFor(id); }));

    // The desktop's services, then the deferred start once the event loop turns.
    startServices();
    const bool recoveryOk = recoveryOk_;
    DeferredStartActions deferred;
    deferred.restoreSession = [c = container_.get()] { return restorePlaybackSession(*c); };
    deferred.openCommandLineFiles = [c = container_.get(), files = arguments_] {
      return c->read(openFilesProvider).open(files);
    };
    deferred.importStrays = [c = container_.get()] { return c->read(scanServiceProvider).importStrays(); };
    QTimer::singleShot(0, this, [recoveryOk, deferred] {
      runInBackground(runDeferredStart(deferred, recoveryOk), lcStartup,
                      QStringLiteral("the deferred start"));
    });
    QTimer::singleShot(3000, this, [c = container_.get()] {
      try {
        c->read(durationProberProvider).probeMissing();
      } catch (const std::exception& e) {
        qCWarning(lcStartup).noquote() << "startup: measuring durations failed:" << e.what();
      }
    });

    // The root element in the window.
    step = QStringLiteral("Showing the window");
    // The event counts the library, so it goes out once the tracks are read.
    database_->whenTracksLoaded([db = database_.get(), analytics = analytics_] {
      analytics->track(QStringLiteral("app_started"),
                       {{QStringLiteral("language"), L10n::instance().code()},
                        {QStringLiteral("tracks"), countBucket(db->trackCache().size())}});
    });
    showRoot();
    // The library file is checked once the window shows it, away from the UI thread.
    connect(
        &engine_.window(), &QQuickWindow::frameSwapped, this, [db = database_] { db->checkInBackground(); },
        Qt::SingleShotConnection);
  } catch (const DbError& e) {
    showFailure(step, failureReason(e));
  } catch (const std::exception& e) {
    showFailure(step, QString::fromUtf8(e.what()));
  } catch (...) {
    showFailure(step, QStringLiteral("an unknown error"));
  }
}

Task<> App::openStores(QString& step) {
  step = QStringLiteral("Opening the library database");
  // A file that another program holds locked for a moment is waited for, and the window says so.
  const QString libraryFile = libraryFilePath();
  Task<> waiting = waitForLibraryFile(libraryFile, LibraryWait{.whileWaiting = [this] { showWaiting(); }});
  co_await waiting;
  // The tracks are read on workers: the first frame does not wait for a large library.
  database_ = openAppRealm(folders_.supportDir(), TrackLoading::inBackground);
  step = QStringLiteral("Opening the artwork folder");
  const QString artworkFolder = QDir(folders_.supportDir()).filePath(QStringLiteral("artwork"));
  makeFolder(artworkFolder);  // a file in its place fails here, with the reason
  artworkStore_ = co_await ArtworkStore::open(artworkFolder);
  step = QStringLiteral("Opening the lyrics folder");
  lyricsStore_ = LyricsStore::open(folders_.supportDir());
  step = QStringLiteral("Opening the song folder");
  storage_ = AppStorage::open(folders_);
  Task<void> clearing = storage_->clearLeftovers();
  co_await clearing;
  // What writes cut off by a crash left beside the preferences and the delete-later list.
  Task<int> sweeping =
      storage_->onChain([folders = QStringList{folders_.supportDir(), folders_.localDataDir(),
                                               QFileInfo(libraryFile).absolutePath()},
                         before = startedAtMicros_] {
        int removed = 0;
        for (const QString& folder : folders) removed += removeInterruptedWrites(folder, before);
        return removed;
      });
  if (const int removed = co_await sweeping)
    qCInfo(lcStartup) << "startup: removed" << removed << "temporary files of interrupted writes";

  step = QStringLiteral("Finishing an interrupted restore");
  recoveryOk_ = co_await finishUnfinishedRestore(*storage_, *database_);
  if (!recoveryOk_)
    qCWarning(lcStartup) << "startup: an interrupted restore is not finished; strays are not imported";
  co_await clearInterruptedBackup(*storage_);
}

void App::finishTagSaves(TrackRepository& tracks) {
  TagEditJournal journal(TagEditJournal::pathBeside(libraryFilePath()));
  try {
    finishInterruptedTagSaves(
        journal, tracks, [storage = storage_](const QString& stored) { return storage->resolve(stored); });
  } catch (const std::exception& e) {
    // The journal stays; the next start tries again.
    qCWarning(lcStartup).noquote() << "startup: cannot finish the interrupted tag saves:" << e.what();
  }
}

void App::watchExitSignalsDuringStartup() {
  startupExitSignals_ = std::make_unique<ExitSignals>();
  connect(startupExitSignals_.get(), &ExitSignals::exitRequested, this, [this](int signal) {
    runInBackground(exitDuringStartup(signal), lcStartup, QStringLiteral("quit"));
  });
}

// The system asked us to exit before the exit sequence listens: write what preferences there are,
// then end the event loop. The host's window goes with the process.
Task<> App::exitDuringStartup(int signalNumber) {
  qCInfo(lcStartup) << "quit: exit requested by signal" << signalNumber;
  if (container_ && container_->has(prefsWriterProvider)) {
    try {
      co_await container_->read(prefsWriterProvider).flush();
    } catch (const std::exception& e) {
      qCWarning(lcStartup).noquote() << "quit: could not save the settings:" << e.what();
    }
  }
  QCoreApplication::quit();
}

void App::startServices() {
  // The exit sequence hears the system's requests from now on (one listener per process).
  startupExitSignals_.reset();
  startDesktopServices(*container_, engine_.messenger());
  // Runs once the root element is shown, before the deferred start: the equalizer's probe and the
  // stored equalizer, then the speed and the volume.
  QTimer::singleShot(0, this, [c = container_.get()] {
    runInBackground(c->read(eqControllerProvider).applyAtStartup(), lcStartup,
                    QStringLiteral("apply the sound settings"));
  });
}

QString App::libraryFilePath() const {
  return QDir(folders_.supportDir()).filePath(QLatin1String(kLibraryFileName));
}

// What the failure screen says of a library file that SQLite refused.
QString App::failureReason(const DbError& e) const {
  QString reason = QString::fromUtf8(e.what());
  const QString file = QDir::toNativeSeparators(libraryFilePath());
  if (e.isDamage())
    reason += QStringLiteral("\n\nThe library database %1 is damaged. Quilmera has not changed it; keep it.")
                  .arg(file);
  else if (e.isBusy())
    reason += QStringLiteral(
                  "\n\nAnother program kept the library database %1 locked for too long. Close "
                  "that program, then start Quilmera again.")
                  .arg(file);
  return reason;
}

void App::showWaiting() {
  const QString file = QDir::toNativeSeparators(libraryFilePath());
  try {
    engine_.setRoot(
        kWaitingElement,
        {{QStringLiteral("title"), qlm::tr("Waiting for the library")},
         {QStringLiteral("message"),
          qlm::tr("Another program is using the library file %@. Quilmera goes on as soon as it is free.",
                  {file})}});
  } catch (const std::exception& e) {
    qCWarning(lcStartup).noquote() << "startup: cannot show the wait for the library:" << e.what();
  }
}

void App::showRoot() {
  installKit(engine_.qmlEngine(), *container_);
  checkHoverOnlyAfterMoves(engine_.window());
  engine_.setRoot(kRootElement);
  setPhase(Phase::running);
}

void App::showFailure(const QString& step, const QString& reason) {
  qCCritical(lcStartup).noquote() << "startup:" << step << "failed:" << reason;
  QString dataFolder = folders_.supportDir();
  if (folders_.localDataDir() != folders_.supportDir()) {
    dataFolder += QStringLiteral(" (songs and logs: %1)").arg(folders_.localDataDir());
  }
  try {
    engine_.setRoot(kFailureElement, {{QStringLiteral("failedStep"), step},
                                      {QStringLiteral("reason"), reason},
                                      {QStringLiteral("dataFolder"), dataFolder}});
  } catch (const std::exception& e) {
    qCCritical(lcStartup).noquote() << "startup: cannot show the failure either:" << e.what();
  }
  setPhase(Phase::failed);
}

void App::setPhase(Phase phase) {
  phase_ = phase;
  emit phaseChanged(phase);
}

}  // namespace qlm
