#pragma once
// The host's top-level window: the engine's window, given its title and place, kept hidden until
// the application's first frame is ready and shown then.

namespace qlm {
class Engine;
}

namespace qlm::host {

class HostWindow {
 public:
  /// The title by which the window is known; the application keeps it and never translates it.
  static constexpr char kTitle[] = "Quilmera";

  explicit HostWindow(Engine& engine);
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  /// Sets up the hidden window (title, origin (10, 10), 1280 x 720 logical pixels) and arranges
  /// for it to be shown on the application's first frame.
  void open();

 private:
  void reveal();

  Engine& engine_;
};

}  // namespace qlm::host
