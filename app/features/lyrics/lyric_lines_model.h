#pragma once
// The lines of the lyrics on show, for the panel's list: each line's text ("♪" for the empty line
// of a pause), its writing direction, whether it is active, and its start in milliseconds. A
// change of the active range touches only the rows that change. UI thread.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <optional>

#include "core/lyrics/parsed_lyrics.h"

namespace qlm {

class LyricLinesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("read from LyricsPanelModel")
 public:
  enum Role { TextRole = Qt::UserRole + 1, RightToLeftRole, ActiveRole, TimeMsRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  /// Replaces the lines (a reset) when they differ from those shown.
  void setLines(const ParsedLyrics& lyrics);
  void setActive(const std::optional<LyricRange>& range);
  /// The start of line `row` in whole milliseconds (rounded), or none for a plain line.
  std::optional<qint64> timeMsOf(int row) const;

 private:
  bool isActive(int row) const { return active_ && row >= active_->first && row <= active_->last; }

  struct Line {
    QString text;
    bool rightToLeft = false;
    std::optional<double> time;
  };
  ParsedLyrics shown_;
  QList<Line> lines_;
  std::optional<LyricRange> active_;
};

}  // namespace qlm
