#pragma once
// The desktop's part of start-up: the window's place (step 5, before the library opens), and the
// exit sequence, media controls, tray and open-files channel (step 11, once the container exists
// with windowServiceProvider and desktopHooksProvider filled).

#include <memory>

class QQuickWindow;

namespace qlm {

class BinaryMessenger;
class PreferenceStore;
class ProviderContainer;
class WindowBoundsSaver;
class WindowService;

struct DesktopWindow {
  std::shared_ptr<WindowService> service;
  std::unique_ptr<WindowBoundsSaver> boundsSaver;
  DesktopWindow();
  DesktopWindow(DesktopWindow&&) noexcept;
  DesktopWindow& operator=(DesktopWindow&&) noexcept;
  ~DesktopWindow();
};

/// Places the engine's window from "window_bounds" and starts saving its place.
DesktopWindow placeDesktopWindow(QQuickWindow& window, std::shared_ptr<PreferenceStore> preferences);

/// Starts, in this order, the exit sequence, the media controls and the tray, then listens on the
/// open-files channel of `messenger`. A tray or media-controls failure is logged and stops nothing.
void startDesktopServices(ProviderContainer& container, BinaryMessenger& messenger);

}  // namespace qlm
