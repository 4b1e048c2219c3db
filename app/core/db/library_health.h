#pragma once
// Whether the library file may still be written. SQLite reports damage (SQLITE_CORRUPT,
// SQLITE_NOTADB) wherever it meets it: at a statement of the UI connection, on a worker that reads
// the tracks, or in the check that runs after the first frame. From the first report on, the file
// is never written to again in this run, and whoever must tell the user hears of it once.
//
// Owned by LibraryDatabase; UI thread only.

#include <QObject>
#include <QString>

namespace qlm {

class LibraryHealth : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool isDamaged() const { return damaged_; }
  /// SQLite's words for the first damage found; empty while there is none.
  const QString& damage() const { return damage_; }

  /// Notes the damage at once; `damaged` follows on a later turn of the event loop, out of the
  /// statement that found it. Later reports change nothing.
  void reportDamage(const QString& reason);

 signals:
  void damaged(const QString& reason);

 private:
  bool damaged_ = false;
  QString damage_;
};

}  // namespace qlm
