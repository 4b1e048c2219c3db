/*
 * Serves parsed lyrics to a list view as rows. setLines builds the rows and either resets the
 * model or announces changed data, while setActive moves the highlight separately by announcing
 * only the old and new ranges.
 */
#include "features/lyrics/lyric_lines_model.h"

#include <cmath>

#include "core/lyrics/lrc_parser.h"

namespace qlm {

int LyricLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(lines_.size());
}

QVariant LyricLinesModel::data(const QModelIndex& index, int role) const {
  // Rejects rows out of range, so the lookup below needs no check of its own.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Line& line = lines_[index.row()];
  switch (role) {
    case TextRole:
      return line.text;
    case RightToLeftRole:
      return line.rightToLeft;
    case ActiveRole:
      return isActive(index.row());
    case TimeMsRole:
      return line.time ? QVariant(*timeMsOf(index.row())) : QVariant();
    default:
      return {};
  }
}

QHash<int, QByteArray> LyricLinesModel::roleNames() const {
  return {
      {TextRole, "text"}, {RightToLeftRole, "rightToLeft"}, {ActiveRole, "active"}, {TimeMsRole, "timeMs"}};
}

void LyricLinesModel::setLines(const ParsedLyrics& lyrics) {
  if (lyrics == shown_) return;
  QList<Line> lines;
  lines.reserve(lyrics.lines.size());
  for (const LyricLine& l : lyrics.lines) {
    // A pause of synced lyrics shows a note; an empty plain line keeps its height with a blank.
    const QString text = !l.text.isEmpty() ? l.text
                         : lyrics.synced   ? QStringLiteral("\u266A")
                                           : QStringLiteral(" ");
    // Direction comes from the original text, not from the substitute for an empty line; a text
    // without a direction counts as left to right.
    lines.append(Line{text, isRightToLeft(l.text).value_or(false), l.time});
  }
  // The same number of lines (a new timing offset, an edit of a word) keeps the view where it is.
  const bool sameShape = lyrics.synced == shown_.synced && lines.size() == lines_.size();
  // The reset has to begin before lines_ changes, since the row count may change with it.
  if (!sameShape) beginResetModel();
  shown_ = lyrics;
  lines_ = std::move(lines);
  if (!sameShape) {
    // The range names rows of the old lines. An update of the same shape keeps it, which is why
    // ActiveRole is missing from the roles announced below.
    active_.reset();
    endResetModel();
  } else if (!lines_.isEmpty()) {
    emit dataChanged(index(0), index(int(lines_.size()) - 1), {TextRole, RightToLeftRole, TimeMsRole});
  }
}

void LyricLinesModel::setActive(const std::optional<LyricRange>& range) {
  if (range == active_) return;
  // The new range is stored before any signal, so a view reading ActiveRole in response gets the
  // new value.
  const std::optional<LyricRange> before = std::exchange(active_, range);
  for (const auto& r : {before, active_}) {
    // A range reaching past the rows is not announced, such as one ending at 5 when there are 5
    // rows.
    if (!r || r->first < 0 || r->last >= lines_.size()) continue;
    emit dataChanged(index(r->first), index(r->last), {ActiveRole});
  }
}

std::optional<qint64> LyricLinesModel::timeMsOf(int row) const {
  if (row < 0 || row >= lines_.size() || !lines_[row].time) return std::nullopt;
  return std::llround(*lines_[row].time * 1000.0);
}

}  // namespace qlm
