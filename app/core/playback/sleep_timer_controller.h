#pragma once
// SleepTimerController: pauses playback when a chosen time has passed. The end is an instant on
// the boot clock, so a change of the system clock or of daylight saving time does not shift it,
// and a suspend that passes the end pauses at the first check after waking. While a timer runs it
// checks once a second, on the whole seconds before the end, so the countdown steps evenly and the
// pause comes on time. The pause goes straight to the player service; the queue does not change.
// The timer is not stored: it ends with the process.
//
// UI thread only; lives in the provider container. Nothing here throws.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

#include "core/audio/audio_player_service.h"
#include "core/di/provider.h"
#include "core/playback/boot_clock.h"
#include "core/utils/clock.h"

namespace qlm {

class SleepTimerController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("read from the player")
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  /// The time left, 0 while no timer runs; announced when a timer starts or ends and once a second.
  Q_PROPERTY(qint64 remainingMs READ remainingMs NOTIFY remainingChanged)
  /// The time left as the countdown shows it ("09:05", "01:30:00").
  Q_PROPERTY(QString countdown READ countdown NOTIFY remainingChanged)

 public:
  /// `timers` drives the checks, `instants` keeps the end; all must outlive this object.
  SleepTimerController(Clock& timers, const BootClock& instants, AudioPlayerService& player);
  ~SleepTimerController() override;

  /// Starts, or restarts, a timer that ends `duration` from now.
  void start(std::chrono::milliseconds duration);
  Q_INVOKABLE void startMinutes(int minutes) { start(std::chrono::minutes(minutes)); }
  /// Stops the timer; nothing is paused.
  Q_INVOKABLE void cancel();
  /// Ends the timer when its end has come, pausing playback if it plays.
  void checkNow();

  bool running() const { return endMs_.has_value(); }
  /// Zero while no timer runs or once the end has passed.
  std::chrono::milliseconds remaining() const;
  qint64 remainingMs() const { return remaining().count(); }
  QString countdown() const;

 signals:
  void runningChanged();
  void remainingChanged();

 private:
  void scheduleCheck();

  Clock& timers_;
  const BootClock& instants_;
  AudioPlayerService& player_;
  std::optional<qint64> endMs_;
  std::unique_ptr<ClockTimer> check_;
};

inline const Provider<SleepTimerController> sleepTimerProvider{
    "sleepTimerProvider", [](ProviderContainer& c) {
      return std::make_shared<SleepTimerController>(c.read(clockProvider), c.read(bootClockProvider),
                                                    c.read(playerServiceProvider));
    }};

}  // namespace qlm
