/*
 * Leads the window's close request and the system's exit signals into `quit`, which waits for the
 * stop sequence and then destroys the window. The sequence runs once in the background: `stop_`
 * goes from idle to stopping to stopped and never back, and `engineStopFinished` wakes the callers
 * that wait. What is stopped and saved comes from functions in the parts, called only when the
 * sequence reaches them.
 */
#include "core/platform/app_exit.h"

#include "core/audio/audio_player_service.h"
#include "core/platform/all_within.h"
#include "core/platform/desktop_hooks.h"
#include "core/platform/exit_signals.h"
#include "core/platform/window_service.h"
#include "core/prefs/prefs_writer.h"
#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/log_categories.h"
#include "core/utils/signal_wait.h"

namespace qlm {

AppExit::AppExit(AppExitParts parts) : parts_(std::move(parts)) {}

AppExit::~AppExit() { dispose(); }

void AppExit::start() {
  // The two halves are guarded separately, so a repeated start connects nothing twice, and start
  // works again after `dispose`.
  if (!exitSignals_) {
    exitSignals_ = std::make_unique<ExitSignals>();
    connect(exitSignals_.get(), &ExitSignals::exitRequested, this, [this](int signal) {
      qCInfo(lcQuit).noquote() << "quit: exit requested by signal" << signal;
      runInBackground(quit(), lcQuit, QStringLiteral("exit on the system's request"));
    });
  }
  if (!listening_) {
    listening_ = true;
    connect(&parts_.window, &WindowService::closeRequested, this,
            [this] { runInBackground(quit(), lcQuit, QStringLiteral("close the window")); });
    parts_.window.setPreventClose(true);
  }
}

void AppExit::dispose() {
  exitSignals_.reset();
  if (listening_) {
    listening_ = false;
    disconnect(&parts_.window, &WindowService::closeRequested, this, nullptr);
    parts_.window.setPreventClose(false);
  }
}

Task<> AppExit::quit() {
  co_await stopAudioEngines();
  parts_.window.destroy();
}

Task<> AppExit::stopAudioEngines() {
  if (stop_ == Stop::idle) {
    // Set before the sequence starts, so that a call arriving while it runs waits for it instead
    // of starting another.
    stop_ = Stop::stopping;
    runInBackground(runStop(), lcQuit, QStringLiteral("stop the audio engines"));
  }
  // Tested afresh because the sequence may have ended within the call above; its signal would then
  // be gone and this wait would never end.
  if (stop_ == Stop::stopping) co_await nextEmission(this, &AppExit::engineStopFinished);
}

Task<> AppExit::runStop() {
  // The saves go on while the engines stop.
  std::optional<Task<>> saves = parts_.finishSaves ? parts_.finishSaves() : std::nullopt;
  // Each stage catches its own exceptions, so engines that fail or exceed the limit do not keep
  // the saves and preferences from being written.
  try {
    co_await allWithin(parts_.stopEngines(), parts_.clock, kStopLimitMs);
  } catch (const std::exception& e) {
    qCWarning(lcQuit).noquote() << "quit: could not stop the audio engines:" << e.what();
  }
  if (saves) {
    try {
      co_await std::move(*saves);
    } catch (const std::exception& e) {
      qCWarning(lcQuit).noquote() << "quit: a save did not finish:" << e.what();
    }
  }
  // Asked for only now, so a writer made during the stages above is flushed too.
  if (PrefsWriter* writer = parts_.prefsWriter()) {
    try {
      co_await writer->flush();
    } catch (const std::exception& e) {
      qCWarning(lcQuit).noquote() << "quit: could not save the settings:" << e.what();
    }
  }
  // Changed before the signal, so a slot that calls `stopAudioEngines` returns at once rather than
  // waiting for another emission.
  stop_ = Stop::stopped;
  emit engineStopFinished();
}

// The functions keep a reference to the container and look into it at exit time, so it must
// outlive the AppExit that holds them.
AppExitParts appExitPartsFrom(ProviderContainer& c) {
  return AppExitParts{
      c.read(windowServiceProvider),
      c.read(clockProvider),
      [&c] {
        std::vector<Task<>> stops;
        const DesktopHooks& hooks = c.read(desktopHooksProvider);
        if (std::optional<Task<>> prober = hooks.closeDurationProber()) stops.push_back(std::move(*prober));
        // An unset hook and one that returns no task both add nothing to the list.
        if (hooks.stopBackupJobs)
          if (std::optional<Task<>> backup = hooks.stopBackupJobs()) stops.push_back(std::move(*backup));
        if (hooks.stopPhoneShare)
          if (std::optional<Task<>> share = hooks.stopPhoneShare()) stops.push_back(std::move(*share));
        if (c.has(playerServiceProvider)) stops.push_back(c.read(playerServiceProvider).dispose());
        return stops;
      },
      [&c]() -> PrefsWriter* { return c.has(prefsWriterProvider) ? &c.read(prefsWriterProvider) : nullptr; },
      [&c]() -> std::optional<Task<>> {
        const DesktopHooks& hooks = c.read(desktopHooksProvider);
        return hooks.finishSaves ? hooks.finishSaves() : std::nullopt;
      },
  };
}

}  // namespace qlm
