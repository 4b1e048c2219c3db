/*
 * Drives a sqlite3 shell through its standard input: the constructor sends the locking statements
 * and waits for a marker word, and release() rolls back and quits. The lock lives in another
 * process, so SQLite treats it as a foreign program's.
 */
#include "support/sqlite_lock_holder.h"

#include <QTest>

namespace qlm::test {

SqliteLockHolder::SqliteLockHolder(const QString& path, Kind kind) {
  // Error text joins the normal output, so the warning below can show what sqlite3 said.
  shell_.setProcessChannelMode(QProcess::MergedChannels);
  shell_.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
  if (!shell_.waitForStarted(10000)) return;
  // BEGIN IMMEDIATE reserves the right to write, while others can still read.
  const QByteArray lock = kind == Kind::writers
                              ? QByteArray("BEGIN IMMEDIATE;\n")
                              // The first write takes the file for itself, readers included.
                              : QByteArray(
                                    "PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\n"
                                    "CREATE TABLE IF NOT EXISTS lock_holder(x);\n");
  shell_.write(lock + "SELECT 'holding';\n");
  QByteArray seen;
  holding_ = QTest::qWaitFor(
      [&] {
        shell_.waitForReadyRead(50);
        seen += shell_.readAll();
        return seen.contains("holding");
      },
      10000);
  if (!holding_) qWarning("sqlite3 did not take the lock: %s", seen.constData());
}

SqliteLockHolder::~SqliteLockHolder() { release(); }

void SqliteLockHolder::release() {
  // Makes a second call harmless, such as the destructor's after an explicit release().
  if (shell_.state() == QProcess::NotRunning) return;
  // The rollback also undoes the lock_holder table if this transaction created it.
  shell_.write("ROLLBACK;\n.quit\n");
  shell_.closeWriteChannel();
  if (!shell_.waitForFinished(10000)) shell_.kill();
  shell_.waitForFinished(5000);
  holding_ = false;
}

}  // namespace qlm::test
