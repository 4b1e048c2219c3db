#pragma once
// Whether a window can be seen: shown (not hidden in the tray), not minimised, exposed, and not
// fully covered by other windows where the windowing system can tell (X11 without a compositor,
// see X11Coverage). Animations that run for as long as something plays watch this and stand
// still while nobody can see them.
//
// One per window, made on first request as the window's child; UI thread only.

#include <QObject>
#include <memory>

class QWindow;

namespace qlm {

class X11Coverage;

class WindowOnScreen : public QObject {
  Q_OBJECT
 public:
  /// The watcher of `window`, made on the first call.
  static WindowOnScreen& of(QWindow& window);
  ~WindowOnScreen() override;

  bool onScreen() const { return onScreen_; }

 signals:
  void onScreenChanged(bool onScreen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WindowOnScreen(QWindow& window);
  void watchCoverage();
  bool canBeSeen() const;
  void update();

  QWindow& window_;
  const bool onX11_;
  std::unique_ptr<X11Coverage> coverage_;  // on X11, once the native window exists
  bool onScreen_ = false;
};

}  // namespace qlm
