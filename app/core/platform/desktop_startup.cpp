/*
 * Starts the desktop side of the program in two separate calls. placeDesktopWindow wraps the
 * engine's window in a service, places it from the stored preferences and hands both to a saver.
 * startDesktopServices later reads each service from the container and starts it, so the container
 * needs its desktop providers filled by then.
 */
#include "core/platform/desktop_startup.h"

#include "core/platform/app_exit.h"
#include "core/platform/open_files_service.h"
#include "core/platform/quick_window_service.h"
#include "core/platform/smtc_service.h"
#include "core/platform/tray_service.h"
#include "core/platform/window_bounds_saver.h"
#include "core/platform/window_placement.h"
#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/log_categories.h"

namespace qlm {

// Defined here, where WindowBoundsSaver is a complete type; the header only declares it, which is
// too little for the unique_ptr to delete it.
DesktopWindow::DesktopWindow() = default;
DesktopWindow::DesktopWindow(DesktopWindow&&) noexcept = default;
DesktopWindow& DesktopWindow::operator=(DesktopWindow&&) noexcept = default;
DesktopWindow::~DesktopWindow() = default;

DesktopWindow placeDesktopWindow(QQuickWindow& window, std::shared_ptr<PreferenceStore> preferences) {
  DesktopWindow desktop;
  desktop.service = std::make_shared<QuickWindowService>(window);
  // Placing comes before the saver exists, so the saver cannot take it for a move by the user.
  configureWindow(*desktop.service, *preferences);
  desktop.boundsSaver = std::make_unique<WindowBoundsSaver>(*desktop.service, std::move(preferences),
                                                            std::make_shared<SystemClock>());
  return desktop;
}

void startDesktopServices(ProviderContainer& c, BinaryMessenger& messenger) {
  // Outside the try blocks: a failure here reaches the caller, and nothing after it starts.
  c.read(appExitProvider).start();
  try {
    // The read stands inside the try too, so a failure to make the service is caught like a
    // failure to start it.
    c.read(smtcServiceProvider).start();
  } catch (const std::exception& e) {
    reportFailure(e, lcMpris, QStringLiteral("start the media controls"));
  }
  try {
    c.read(trayServiceProvider).start();
  } catch (const std::exception& e) {
    reportFailure(e, lcTray, QStringLiteral("start the tray icon"));
  }
  c.read(openFilesProvider).listen(messenger);
}

}  // namespace qlm
