#pragma once
// Another program holding a library file locked: the sqlite3 shell in a transaction that it keeps
// open until release() or the holder's end. It locks out writers only, or readers too (in
// exclusive locking mode, as some tools open a file).

#include <QProcess>
#include <QString>

namespace qlm::test {

class SqliteLockHolder {
 public:
  enum class Kind { writers, everyone };

  /// Starts the shell on `path` and waits until it holds the lock; `holding()` says whether it got
  /// there.
  SqliteLockHolder(const QString& path, Kind kind);
  ~SqliteLockHolder();
  SqliteLockHolder(const SqliteLockHolder&) = delete;
  SqliteLockHolder& operator=(const SqliteLockHolder&) = delete;

  bool holding() const { return holding_; }
  /// Ends the transaction and the shell; waits until the shell has ended.
  void release();

 private:
  QProcess shell_;
  bool holding_ = false;
};

}  // namespace qlm::test
