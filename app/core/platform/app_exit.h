#pragma once
// The exit sequence. Closing the main window, the tray's "Quit", and the system's request to exit
// (SIGTERM, SIGINT, SIGHUP) all run it: stop the audio engines, the duration prober, a running
// backup job and a phone-share exchange (together at most 3 s), let a tag save that has begun
// finish (its file and its record, however long that takes), write the gathered preferences, and
// only then close the window, which ends the program. The window's own close is held back so
// that this always runs first; a pending save of the window's place is written by
// WindowBoundsSaver on the same close request.
//
// Neither a hanging engine nor a failing preference write keeps the window open: both are only
// logged ("quit: could not stop the audio engines: ...", "quit: could not save the settings: ...").
// Every request shares the one stop operation. The database is not closed here.
//
// UI thread only; one per process (appExitProvider).

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class Clock;
class ExitSignals;
class PrefsWriter;
class WindowService;

struct AppExitParts {
  WindowService& window;
  Clock& clock;
  /// The stop operations of the engines that exist now (none is made for this).
  std::function<std::vector<Task<>>()> stopEngines;
  /// The preference writer when it exists, else null.
  std::function<PrefsWriter*()> prefsWriter;
  /// Completes when the saves that have begun have ended; none when nothing that saves was made.
  /// Awaited without a time limit: a save cut off between its file and its record would leave
  /// the two apart. May be empty.
  std::function<std::optional<Task<>>()> finishSaves = {};
};

class AppExit : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kStopLimitMs = 3000;

  explicit AppExit(AppExitParts parts);
  ~AppExit() override;

  /// Listens for the window's close and the system's exit request, and holds the close back.
  void start();
  /// The reverse of start.
  void dispose();
  /// Stops the engines, then closes the window (also when stopping failed).
  Task<> quit();
  /// The shared stop operation: the first call starts it, later calls wait for the same one.
  /// Never fails.
  Task<> stopAudioEngines();

 signals:
  void engineStopFinished();

 private:
  enum class Stop { idle, stopping, stopped };
  Task<> runStop();

  AppExitParts parts_;
  Stop stop_ = Stop::idle;
  std::unique_ptr<ExitSignals> exitSignals_;
  bool listening_ = false;
};

/// The parts of the running application: the window service, the clock, and the player service,
/// the duration prober and the preference writer of the container, when they were made.
AppExitParts appExitPartsFrom(ProviderContainer& container);

inline const Provider<AppExit> appExitProvider{
    "appExitProvider", [](ProviderContainer& c) { return std::make_shared<AppExit>(appExitPartsFrom(c)); }};

}  // namespace qlm
