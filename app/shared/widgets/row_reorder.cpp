/*
 * Tracks a drag as a pair of row indexes, both -1 when idle. begin sets the pair, follow moves the
 * target, finish clears it and reports the move, and shiftOf derives the row offsets.
 */
#include "shared/widgets/row_reorder.h"

#include <algorithm>
#include <cmath>

namespace qlm {

void RowReorder::setPitch(double pitch) {
  // follow divides by the pitch, so it must stay above zero.
  if (pitch <= 0 || pitch == pitch_) return;
  pitch_ = pitch;
  emit pitchChanged();
}

void RowReorder::setCount(int count) {
  if (count == count_) return;
  count_ = count;
  emit countChanged();
  if (from_ >= count_) setDrag(-1, -1);  // the dragged row went
}

void RowReorder::begin(int index) {
  if (index < 0 || index >= count_) return;
  setDrag(index, index);
}

void RowReorder::follow(double offset) {
  if (from_ < 0) return;
  // With a pitch of 64.5, an offset of 100 is 1.55 rows and rounds to 2.
  const int rows = int(std::lround(offset / pitch_));
  setDrag(from_, std::clamp(from_ + rows, 0, count_ - 1));
}

void RowReorder::finish() {
  const int from = from_, to = to_;
  // The drag is cleared before moved is emitted, so a handler that reorders the model finds no row
  // shifted.
  setDrag(-1, -1);
  if (from >= 0 && to != from) emit moved(from, to);
}

double RowReorder::shiftOf(int index, int from, int to) const {
  if (from < 0 || index == from) return 0;
  // Dragging row 1 to 3 moves rows 2 and 3 up by one pitch.
  if (from < to && index > from && index <= to) return -pitch_;
  if (to < from && index >= to && index < from) return pitch_;
  return 0;
}

void RowReorder::setDrag(int from, int to) {
  if (from == from_ && to == to_) return;
  from_ = from;
  to_ = to;
  emit dragChanged();
}

}  // namespace qlm
