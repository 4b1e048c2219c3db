#pragma once
// The host's top-level window: the engine's window, given its title and place, kept hidden until
// the application's first frame is ready and shown then. It owns the sending end of the
// open-files channel "qlm/open_files": files that a second start forwards become one call of
// method "open" with the list of paths (nothing is sent for an empty list), and the window comes
// to the front either way. It also starts the hang watchdog, and with QLM_HANG_SELFTEST=1 freezes
// itself once, 15 s after its creation, for 15 s, so that the whole hang path runs.
//
// UI thread only.

#include <QByteArray>
#include <QList>

#include "engine/method_channel.h"

namespace qlm {
class Engine;
}

namespace qlm::host {

class HostWindow {
 public:
  /// The title by which the window is known; the application keeps it and never translates it.
  static constexpr char kTitle[] = "Quilmera";
  static constexpr char kOpenFilesChannel[] = "qlm/open_files";
  static constexpr int kOpenFilesBuffer = 64;

  explicit HostWindow(Engine& engine);
  /// Stops the watchdog.
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  /// Sets up the hidden window (title, origin (10, 10), 1280 x 720 logical pixels), arranges for
  /// it to be shown on the application's first frame and starts the watchdog.
  void open();

  /// What a second start forwarded: "open" with the paths when there are any; then to the front.
  void handleForwardedFiles(const QList<QByteArray>& paths);

 private:
  void reveal();
  void bringToFront();
  void startSelfTest();

  Engine& engine_;
  MethodChannel openFiles_;
  bool revealed_ = false;
};

}  // namespace qlm::host
