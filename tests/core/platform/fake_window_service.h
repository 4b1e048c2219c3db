#pragma once
// A window service for tests: records what the desktop services ask of the window, reports the
// screens the test sets, and lets the test move, resize and close the window.

#include <QStringList>

#include "core/platform/window_service.h"

namespace qlm::test {

class FakeWindowService final : public WindowService {
 public:
  QList<QRectF> screens;
  QRectF place{0, 0, 1280, 720};
  std::optional<WindowOptions> options;
  bool preventClose = false;
  QStringList calls;  ///< "move", "show", "destroy"

  void applyOptions(const WindowOptions& o) override {
    options = o;
    place.setSize(o.size);
  }
  void moveTo(QPointF topLeft) override {
    calls << "move";
    place.moveTopLeft(topLeft);
  }
  QRectF bounds() const override { return place; }
  QList<QRectF> screenAreas() const override { return screens; }
  void showAndFocus() override { calls << "show"; }
  void setPreventClose(bool prevent) override { preventClose = prevent; }
  void destroy() override { calls << "destroy"; }

  /// What the window system reports when the user drags or resizes the window.
  void userMoves(QPointF topLeft) {
    place.moveTopLeft(topLeft);
    emit moved();
  }
  void userResizes(QSizeF size) {
    place.setSize(size);
    emit resized();
  }
  /// The close button: the window closes only when nothing holds it back.
  void userCloses() {
    emit closeRequested();
    if (!preventClose) calls << "closed by itself";
  }
};

}  // namespace qlm::test
