#pragma once
// The library's change hub: after each commit on the UI connection it learns which records
// changed, tells the in-process keepers of derived data at once (`committed`), and gathers the
// changes into at most one `changed` notification per event-loop turn, however many transactions
// the turn committed. Lives on the UI thread.

#include <QObject>

#include "core/db/library_changes.h"

namespace qlm {

class ChangeHub : public QObject {
  Q_OBJECT

 public:
  explicit ChangeHub(QObject* parent = nullptr);

  /// Called right after a commit with what it changed.
  void publish(const LibraryChanges& changes);

 signals:
  /// Right after each commit: for the track cache and the live results, which must stay exact.
  void committed(const qlm::LibraryChanges& changes);
  /// Once per event-loop turn: everything committed since the last notification.
  void changed(const qlm::LibraryChanges& changes);

 private:
  void deliver();

  LibraryChanges gathered_;
  bool scheduled_ = false;
};

}  // namespace qlm
