#pragma once
// A live list of records that are few (playlists, the entries of one playlist): read again from
// the database on first access after a commit that touched one of its record types, and notified
// at most once per event-loop turn. Owned by its caller; UI thread only; must not outlive the
// LibraryDatabase it came from. Reading throws DbError.

#include <QList>
#include <QObject>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/db/library_changes.h"

namespace qlm {

class ChangeHub;

class LiveResultsBase : public QObject {
  Q_OBJECT

 public:
  LiveResultsBase(ChangeHub& hub, std::initializer_list<RecordType> watched, QObject* parent = nullptr);

 signals:
  /// The records changed (or may have: a commit touched their record type).
  void changed();

 protected:
  /// True once after a commit that touched a watched type.
  bool takeStale() const { return std::exchange(stale_, false); }

 private:
  void noteCommit(const LibraryChanges& changes);
  void notify();

  std::vector<RecordType> watched_;
  mutable bool stale_ = true;
  bool changePending_ = false;
};

template <class Record>
class LiveRecords : public LiveResultsBase {
 public:
  using Loader = std::function<QList<Record>()>;

  LiveRecords(ChangeHub& hub, std::initializer_list<RecordType> watched, Loader load)
      : LiveResultsBase(hub, watched), load_(std::move(load)) {}

  const QList<Record>& items() const {
    if (takeStale()) items_ = load_();
    return items_;
  }
  int size() const { return int(items().size()); }
  const Record& at(int index) const { return items().at(index); }

 private:
  Loader load_;
  mutable QList<Record> items_;
};

}  // namespace qlm
