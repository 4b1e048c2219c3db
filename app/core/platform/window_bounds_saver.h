#pragma once
// Keeps "window_bounds" up to date: 500 ms after the last move or resize it writes the window's
// bounds straight to the preference store (not through the gathering writer), and when the window
// is asked to close while such a write is still waiting, it writes at once.
//
// Lives from start-up to the end of the process; UI thread only.

#include <QObject>
#include <memory>

#include "core/utils/clock.h"

namespace qlm {

class PreferenceStore;
class WindowService;

class WindowBoundsSaver : public QObject {
 public:
  static constexpr qint64 kDelayMs = 500;

  /// Listens to `window`, which must outlive the saver.
  WindowBoundsSaver(WindowService& window, std::shared_ptr<PreferenceStore> preferences,
                    std::shared_ptr<Clock> clock);
  ~WindowBoundsSaver() override;

  bool hasPendingSave() const { return timer_ != nullptr; }

 private:
  void scheduleSave();
  void onCloseRequested();
  void save();

  WindowService& window_;
  std::shared_ptr<PreferenceStore> preferences_;
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTimer> timer_;
};

}  // namespace qlm
