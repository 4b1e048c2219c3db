#pragma once
// The window service over the engine's window (a QQuickWindow). The host shows the window when
// the application has drawn its first frame, so showing before that only waits for it; options
// and place apply to the window while it is still hidden. Closing
// it for good also ends the event loop, so the program ends even when the window was never shown.
//
// UI thread only; the window must outlive the service.

#include <QPointer>

#include "core/platform/window_service.h"

class QQuickWindow;

namespace qlm {

class QuickWindowService final : public WindowService {
 public:
  explicit QuickWindowService(QQuickWindow& window);
  ~QuickWindowService() override;

  void applyOptions(const WindowOptions& options) override;
  void moveTo(QPointF topLeft) override;
  QRectF bounds() const override;
  QList<QRectF> screenAreas() const override;
  void showAndFocus() override;
  void setPreventClose(bool prevent) override { preventClose_ = prevent; }
  void destroy() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickWindow> window_;
  bool preventClose_ = false;
  bool destroying_ = false;
};

}  // namespace qlm
