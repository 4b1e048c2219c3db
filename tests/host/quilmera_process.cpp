/*
 * Runs the player as a child process inside a test's throw-away folders, gathers what it prints,
 * and counts the tracks in its library database. PlayerHome supplies the environment, which is
 * fixed at construction, before either start call. The waiting methods poll the process state
 * while the event loop runs, and they share one growing output buffer with report().
 */
#include "quilmera_process.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDebug>
#include <QTest>

namespace qlm::test {

QProcessEnvironment PlayerHome::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("APPDATA", dir.filePath("roaming"));
  env.insert("LOCALAPPDATA", dir.filePath("local"));
  env.insert("XDG_RUNTIME_DIR", dir.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QLM_AUDIO_OUTPUT", "null");
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  return env;
}

QuilmeraProcess::QuilmeraProcess(const PlayerHome& home, QProcessEnvironment extra) {
  QProcessEnvironment env = home.environment();
  // Inserted after the home's values, so a key in `extra` replaces the one set there.
  for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
  process_.setProcessEnvironment(env);
  process_.setProcessChannelMode(QProcess::MergedChannels);
}

// A program that a test left running: asked to end first, so that a launcher (xvfb-run) can take
// its X server down with it.
QuilmeraProcess::~QuilmeraProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (process_.waitForFinished(5000)) return;
  process_.kill();
  process_.waitForFinished(5000);
}

void QuilmeraProcess::start(const QStringList& arguments, const QString& workingDir) {
  if (!workingDir.isEmpty()) process_.setWorkingDirectory(workingDir);
  process_.start(QCoreApplication::applicationDirPath() + "/quilmera", arguments);
  process_.waitForStarted(10000);
}

void QuilmeraProcess::startUnder(const QStringList& launcher, const QStringList& arguments) {
  // The launcher list must not be empty. {"xvfb-run", "-a"} with {"x.mp3"} runs xvfb-run with -a,
  // the player's path, then x.mp3.
  process_.start(
      launcher.first(),
      launcher.mid(1) + QStringList{QCoreApplication::applicationDirPath() + "/quilmera"} + arguments);
  process_.waitForStarted(10000);
}

QByteArray QuilmeraProcess::output() {
  // readAll() drains the process's buffer, so the text is accumulated here and earlier output
  // stays searchable.
  output_ += process_.readAll();
  return output_;
}

bool QuilmeraProcess::waitForOutput(const QByteArray& text, int timeoutMs) {
  const auto seenOrEnded = [&] {
    return output().contains(text) || process_.state() == QProcess::NotRunning;
  };
  // The wait also succeeds when the program ends, so the text is looked for again to tell the two
  // apart.
  return QTest::qWaitFor(seenOrEnded, timeoutMs) && output().contains(text);
}

bool QuilmeraProcess::waitForExit(int timeoutMs) {
  const bool exited = QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
  output();
  return exited;
}

bool QuilmeraProcess::exitedWith(int code) {
  // An exit code means something only after a normal exit, so a crash is ruled out first.
  if (process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit &&
      process_.exitCode() == code)
    return true;
  qWarning().noquote() << "quilmera was expected to exit with" << code << "but"
                       << QString::fromLocal8Bit(report());
  return false;
}

QByteArray QuilmeraProcess::report() {
  const QByteArray state = process_.state() != QProcess::NotRunning ? "is still running"
                           : process_.exitStatus() == QProcess::CrashExit
                               ? "crashed"
                               : "exited with " + QByteArray::number(process_.exitCode());
  return state + "; its output:\n" + output();
}

LibraryCount countLibrary(const QString& databaseFile) {
  // Both counts stay -1 if a step below fails, whereas an empty Track table gives 0 and 0.
  LibraryCount count;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*), COUNT(DISTINCT filePath) FROM Track", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count.tracks = sqlite3_column_int(statement, 0);
      // Rows with paths a, a, b give 3 tracks and 2 distinct paths.
      count.distinctPaths = sqlite3_column_int(statement, 1);
    }
    // Finalized before the close, which would otherwise fail as busy; a null statement is a no-op.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

}  // namespace qlm::test
