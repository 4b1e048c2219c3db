#pragma once
// A live list of the records of one type from the last 400 days (listens or library events), kept
// in memory for the statistics and the smart lists. It is read once when made; after that each
// change notification of the database reads back only the records that changed, so a listen
// costs one row, not a re-read of every listen. A replaced database (a restore) is read again
// whole. The cut-off stays as it was when the list was made.
//
// Owned by the provider container; UI thread only; must not outlive the LibraryDatabase. Reading
// throws DbError (the constructor too); a failed re-read after a change is logged and the list
// keeps what it held.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "core/db/library_changes.h"
#include "core/db/library_database.h"

namespace qlm {

/// How far back the statistics and the smart lists look: 400 days.
inline constexpr qint64 kRecentRecordsSeconds = 34'560'000;

class RecentRecordsBase : public QObject {
  Q_OBJECT

 public:
  RecentRecordsBase(LibraryDatabase& db, RecordType type, qint64 cutoff);

  /// The earliest time (Unix seconds) of the records held.
  qint64 cutoff() const { return cutoff_; }

 signals:
  /// The records changed; at most once per event-loop turn.
  void changed();

 protected:
  LibraryDatabase& db() { return db_; }
  /// Reads every record again.
  virtual void reloadAll() = 0;
  /// Reads one changed record again (it may be gone); true when the list changed.
  virtual bool reloadOne(const QString& id) = 0;

 private:
  void noteChanges(const LibraryChanges& changes);

  LibraryDatabase& db_;
  RecordType type_;
  qint64 cutoff_;
};

template <class View>
class RecentRecords : public RecentRecordsBase {
 public:
  /// One stored record as its id, its time (Unix seconds) and its view.
  struct Row {
    QString id;
    qint64 at = 0;
    View view;
  };
  using LoadSince = std::function<QList<Row>(DbConnection&, qint64 since)>;
  using LoadOne = std::function<std::optional<Row>(DbConnection&, const QString& id)>;

  RecentRecords(LibraryDatabase& db, RecordType type, qint64 cutoff, LoadSince loadSince, LoadOne loadOne)
      : RecentRecordsBase(db, type, cutoff), loadSince_(std::move(loadSince)), loadOne_(std::move(loadOne)) {
    reloadAll();
  }

  /// The records, in no particular order.
  const QList<View>& records() const { return views_; }

 protected:
  void reloadAll() override {
    QList<Row> rows = loadSince_(db().connection(), cutoff());
    views_.clear();
    ids_.clear();
    placeOf_.clear();
    for (Row& row : rows) put(std::move(row));
  }

  bool reloadOne(const QString& id) override {
    std::optional<Row> row = loadOne_(db().connection(), id);
    if (row && row->at >= cutoff()) {
      put(std::move(*row));
      return true;
    }
    return drop(id);
  }

 private:
  void put(Row row) {
    const auto found = placeOf_.constFind(row.id);
    if (found != placeOf_.constEnd()) {
      views_[*found] = std::move(row.view);
      return;
    }
    placeOf_.insert(row.id, views_.size());
    ids_.append(row.id);
    views_.append(std::move(row.view));
  }

  bool drop(const QString& id) {
    const auto found = placeOf_.constFind(id);
    if (found == placeOf_.constEnd()) return false;
    // The last record takes the place of the dropped one.
    const qsizetype place = *found;
    placeOf_.erase(found);
    const qsizetype last = views_.size() - 1;
    if (place != last) {
      views_[place] = std::move(views_[last]);
      ids_[place] = ids_[last];
      placeOf_[ids_[place]] = place;
    }
    views_.removeLast();
    ids_.removeLast();
    return true;
  }

  LoadSince loadSince_;
  LoadOne loadOne_;
  QList<View> views_;
  QList<QString> ids_;  // ids_[i] is the id of views_[i]
  QHash<QString, qsizetype> placeOf_;
};

}  // namespace qlm
