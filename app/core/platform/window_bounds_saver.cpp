/*
 * Gathers bursts of moves and resizes into one write. A set timer_ means that a write is waiting;
 * each new change replaces it, and a close request looks at it to decide whether to save now.
 */
#include "core/platform/window_bounds_saver.h"

#include "core/platform/window_bounds.h"
#include "core/platform/window_placement.h"
#include "core/platform/window_service.h"
#include "core/prefs/preference_store.h"
#include "core/ui/background_task.h"

namespace qlm {

WindowBoundsSaver::WindowBoundsSaver(WindowService& window, std::shared_ptr<PreferenceStore> preferences,
                                     std::shared_ptr<Clock> clock)
    : window_(window), preferences_(std::move(preferences)), clock_(std::move(clock)) {
  connect(&window, &WindowService::moved, this, &WindowBoundsSaver::scheduleSave);
  connect(&window, &WindowService::resized, this, &WindowBoundsSaver::scheduleSave);
  connect(&window, &WindowService::closeRequested, this, &WindowBoundsSaver::onCloseRequested);
}

WindowBoundsSaver::~WindowBoundsSaver() = default;

void WindowBoundsSaver::scheduleSave() {
  timer_ = clock_->startTimer(kDelayMs, [this] { save(); });
}

void WindowBoundsSaver::onCloseRequested() {
  if (timer_) save();
}

void WindowBoundsSaver::save() {
  // Cleared first, so that a close request after this write does not save again. The bounds are
  // read here, not when the timer was started.
  timer_.reset();
  runInBackground(preferences_->setStringList(QString::fromLatin1(kWindowBoundsKey),
                                              formatWindowBounds(window_.bounds())),
                  lcWindow, QStringLiteral("save the window's place"));
}

}  // namespace qlm
