#pragma once
// Where a list of fixed-pitch rows scrolls to show one row (the track lists, the queue). A list
// view counts its scroll position from an origin that it moves when rows come or go above the ones
// it shows, so every position here is in the list's own coordinates: the first row's top is
// `originY`, the viewport's top `contentY`, and the list scrolls from `originY - topMargin` to
// `originY + contentHeight + bottomMargin - height`. QML asks through the singleton RowScroll:
//   follow.to = RowScroll.asRow(list, index, pitch, 2)  // the row as the list's third
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>
#include <optional>

class QQuickItem;

namespace qlm {

/// A list's scroll geometry, in its own coordinates.
struct ListScroll {
  double originY = 0;        // the first row's top
  double contentY = 0;       // the viewport's top
  double height = 0;         // the viewport's height
  double contentHeight = 0;  // the rows and what follows them
  double topMargin = 0;      // the space the list shows above its first row at its start
  double bottomMargin = 0;   // the space it shows below its end
};

/// Where the shown row stands in the viewport: `viewportShare` of the viewport's height down
/// (a third), or where the list's row `rowsAbove + 1` stands at the list's start, its top margin
/// and `rowsAbove` rows above it.
struct RowPlacement {
  double viewportShare = 0;
  int rowsAbove = 0;
};

/// Where the list of rows `pitch` apart goes to show row `index` at `placement`, within the list's
/// bounds. None while the list has no viewport, and, with `onlyIfHidden`, when the row lies wholly
/// inside the viewport.
std::optional<double> scrollTargetForRow(const ListScroll& list, int index, double pitch,
                                         RowPlacement placement, bool onlyIfHidden);

/// The list's own position brought within its bounds: from its first row's top less the top
/// margin to where its end, with the bottom margin, meets the viewport's bottom.
double scrollWithinBounds(const ListScroll& list);

/// The geometry of a ListView that holds rows `pitch` apart and nothing else. The view only
/// estimates its origin and extent from the rows it has made (in whole pixels per row), so the
/// first row's top is read from a row that exists, and the rows' extent follows from their count.
ListScroll rowListScroll(QQuickItem& list, double pitch);

class RowScroll : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  /// The contentY that shows row `index` of the ListView `list` (rows `pitch` apart, nothing
  /// else) as the list's row `rowsAbove + 1` stands at its start; undefined while it has no
  /// viewport.
  Q_INVOKABLE static QVariant asRow(QQuickItem* list, int index, double pitch, int rowsAbove);
  /// The contentY of the ListView `list` (rows `pitch` apart, nothing else) within its bounds,
  /// after it has laid out what changed in its rows; undefined while it has no viewport.
  Q_INVOKABLE static QVariant withinBounds(QQuickItem* list, double pitch);
};

}  // namespace qlm
