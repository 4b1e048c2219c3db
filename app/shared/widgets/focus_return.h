#pragma once
// Gives the keyboard focus back to the control that had it when a route (dialog, sheet, menu,
// popover) opened, once the route has closed, so that Tab and Enter go on from the control that
// opened it rather than from the window's first item. RoutePopup holds one:
//   onAboutToShow: focusReturn.remember(overlay)   onAboutToHide, onClosed: focusReturn.giveBack()
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

class QQuickItem;

namespace qlm {

class FocusReturn : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;

  /// Notes the item that has the keyboard focus in the window of `overlay` (the overlay the routes
  /// live in), as the route opens.
  Q_INVOKABLE void remember(QQuickItem* overlay);
  /// Gives the noted item the focus back, unless a route opened since holds the keyboard (a menu's
  /// entry that opened a sheet) or the item has gone, is hidden or is disabled. The route calls it
  /// as its close starts, so that a route opened from its content notes the control underneath,
  /// and once it has closed, when Qt has moved the focus to the window's root.
  Q_INVOKABLE void giveBack();

 private:
  QPointer<QQuickItem> item_;
};

}  // namespace qlm
