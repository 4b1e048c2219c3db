#pragma once
// What the desktop services need of the main window and the screens: options, place, bounds,
// showing, the close that the exit sequence holds back, and the window's moves, resizes and close
// requests. QuickWindowService implements it over the engine's window; tests use a fake.
//
// UI thread only.

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include "core/di/provider.h"

namespace qlm {

struct WindowOptions {
  QSizeF size;
  /// Centred on the screen; when false the caller moves the window itself.
  bool centred = false;
  QSizeF minimumSize;
  QString title;
};

class WindowService : public QObject {
  Q_OBJECT
 public:
  ~WindowService() override = default;

  virtual void applyOptions(const WindowOptions& options) = 0;
  /// Moves the window's top-left corner.
  virtual void moveTo(QPointF topLeft) = 0;
  /// The window's place and size now.
  virtual QRectF bounds() const = 0;
  /// The visible area of every screen, in the order the system reports them.
  virtual QList<QRectF> screenAreas() const = 0;
  /// Shows the window (restoring it when minimised), raises it and gives it the focus.
  virtual void showAndFocus() = 0;
  /// With prevent-close on, the window's close button only reports closeRequested.
  virtual void setPreventClose(bool prevent) = 0;
  /// Closes the window for good, which ends the program's event loop.
  virtual void destroy() = 0;

 signals:
  void moved();
  void resized();
  /// The user (or the system) asked to close the window.
  void closeRequested();
};

/// Fixed: start-up fills it with the engine's window.
inline const Provider<WindowService> windowServiceProvider{"windowServiceProvider"};

}  // namespace qlm
