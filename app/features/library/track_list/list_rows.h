#pragma once
// The rows of the library's lists (tracks, and the albums, artists, genres and playlists) stand a
// fixed pitch apart (a 64 px row and its 0.5 px divider), so a row's place follows from its index.
// A row brought into view goes one third down the viewport, by the kit's rule for lists of rows
// (shared/widgets/follow_current_row.h), in the list's own coordinates. QML reads the pitch and the rule
// through the singleton ListRows.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>
#include <optional>

#include "shared/widgets/follow_current_row.h"

namespace qlm {

inline constexpr double kRowPitch = 64.5;

/// Where the list goes to show row `index`: the row one third down the viewport, within the
/// list's bounds. None while the list has no viewport, and, with `onlyIfHidden`, when the row
/// lies wholly inside the viewport.
inline std::optional<double> scrollTargetForRow(const ListScroll& list, int index, bool onlyIfHidden) {
  return scrollTargetForRow(list, index, kRowPitch, {.viewportShare = 1.0 / 3}, onlyIfHidden);
}

class ListRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  /// The distance from one row's top to the next one's.
  Q_PROPERTY(double pitch READ pitch CONSTANT)

 public:
  using QObject::QObject;

  static double pitch() { return kRowPitch; }
  /// The row whose place lies nearest to a row's top at `y` (where a dragged row was let go),
  /// within the list's `count` rows.
  Q_INVOKABLE static int rowAt(double y, double originY, int count);
  /// Whether any part of a row from `top`, `height` high, lies within a viewport from `viewTop`,
  /// `viewHeight` high (in the same coordinates): rows that lie wholly beyond it are left unshown.
  Q_INVOKABLE static bool inSight(double top, double height, double viewTop, double viewHeight);
  /// scrollTargetForRow of the list's geometry: the new contentY, or undefined to stay.
  Q_INVOKABLE static QVariant scrollTarget(int index, bool onlyIfHidden, double originY, double contentY,
                                           double height, double contentHeight);
};

}  // namespace qlm
