#pragma once
// Dragging one row of a list to a new place (the queue, a playlist, the favourites). While a row
// is dragged, the rows between its place and where it would land stand aside by one row, so the
// list shows the order the drop will make; the list moves the dragged row itself with the
// pointer. Letting go reports the move, when there is one, and puts every row back in place.
//   RowReorder { id: reorder; pitch: 64.5; count: list.count; onMoved: (from, to) => model.move(from, to) }
//   delegate: Item { transform: Translate { y: reorder.shiftOf(index, reorder.from, reorder.to) } }
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace qlm {

class RowReorder : public QObject {
  Q_OBJECT
  QML_ELEMENT
  /// The distance from one row's top to the next one's.
  Q_PROPERTY(double pitch READ pitch WRITE setPitch NOTIFY pitchChanged)
  /// How many rows the list has.
  Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
  /// The dragged row, -1 while none is.
  Q_PROPERTY(int from READ from NOTIFY dragChanged)
  /// Where the dragged row lands when let go now; -1 while none is dragged.
  Q_PROPERTY(int to READ to NOTIFY dragChanged)

 public:
  using QObject::QObject;

  double pitch() const { return pitch_; }
  void setPitch(double pitch);
  int count() const { return count_; }
  void setCount(int count);
  int from() const { return from_; }
  int to() const { return to_; }

  /// The row at `index` is picked up; out of range, nothing is.
  Q_INVOKABLE void begin(int index);
  /// The dragged row now stands `offset` pixels below its own place (above when negative).
  Q_INVOKABLE void follow(double offset);
  /// The dragged row is let go: `moved` when it lands elsewhere; every row goes back in place.
  Q_INVOKABLE void finish();
  /// How far the row at `index` stands aside while row `from` would land at `to`: one pitch up
  /// or down for the rows between them, nothing for the others and the dragged row itself.
  /// (`from` and `to` are arguments so that a row's binding follows them.)
  Q_INVOKABLE double shiftOf(int index, int from, int to) const;

 signals:
  void pitchChanged();
  void countChanged();
  void dragChanged();
  void moved(int from, int to);

 private:
  void setDrag(int from, int to);

  double pitch_ = 1;
  int count_ = 0;
  int from_ = -1;
  int to_ = -1;
};

}  // namespace qlm
