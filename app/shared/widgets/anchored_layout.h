#pragma once
// Where a menu or a popover opens: beside its anchor (a button's rectangle, or an empty rectangle
// at the pointer), flipped above it when there is more room there, kept 8 pixels inside the
// window, leading or trailing edge aligned by the text direction. A menu taller than the room
// beside its anchor scrolls; a popover is shifted over its anchor instead, so it fits the window. QML:
// AnchoredLayout.place(...).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QRectF>
#include <QSizeF>

namespace qlm {

class AnchoredLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  static constexpr double kMargin = 8;

  /// The largest panel that fits: width W - 16 and the larger room above or below the anchor; with
  /// `mayCoverAnchor` (a popover, whose entries must all stay in reach) the window's height less
  /// its margins, which place() then shifts over the anchor where neither room holds it.
  Q_INVOKABLE static QSizeF maxSize(QSizeF overlay, QRectF anchor, double gap, bool mayCoverAnchor = false);
  /// The panel's rectangle for a panel of `size` (already limited by maxSize). alignEnd false:
  /// the panel starts at the anchor's leading edge; true: it ends at the trailing edge.
  Q_INVOKABLE static QRectF place(QSizeF overlay, QRectF anchor, double gap, bool alignEnd, bool rtl,
                                  QSizeF size);
  /// The gap of a menu: 6, or 0 when the anchor is empty (a point).
  Q_INVOKABLE static double menuGap(QRectF anchor) {
    return anchor.width() > 0 && anchor.height() > 0 ? 6 : 0;
  }
};

}  // namespace qlm
