#pragma once
// A worker's own connection to the library file, kept for a series of writes (the batches of one
// import) instead of one connection per write. Opening a connection reads the file's schema and
// installs the change triggers, and SQLite flushes the folder again at the first sync of every new
// connection; a kept connection pays for that once. Its writes run one at a time, each on
// whichever worker runs it (SQLite allows a connection to move between threads while no two use
// it at once); whoever drops the last reference closes it, or close() does earlier.
//
// A long series of commits may checkpoint less often than SQLite's every 1 000 pages: each
// checkpoint waits for the disk three times, whatever its length. Such a connection checkpoints once
// more as it closes, so that the UI connection's next commit finds no long log to copy back.

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qlm {

class DbConnection;

class WorkerConnection {
 public:
  /// For the library file at `path`, checkpointing every `checkpointPages` pages of log when given
  /// (and as it closes), else as SQLite does by default; nothing is opened before the first use.
  explicit WorkerConnection(QString path, std::optional<int> checkpointPages = std::nullopt);
  ~WorkerConnection();
  WorkerConnection(const WorkerConnection&) = delete;
  WorkerConnection& operator=(const WorkerConnection&) = delete;

  /// Runs `body` on the connection, opened first when it is not (WAL, schema brought up to date,
  /// change triggers), while no other use runs. A failure closes the connection, so that the next
  /// use starts on a new one, and is rethrown: DbError, or what `body` threw. Any thread.
  void use(const std::function<void(DbConnection&)>& body);
  /// Closes the connection once the use under way is done, after a checkpoint when it checkpoints
  /// at its own pace; a later use opens it again. Any thread.
  void close();

 private:
  const QString path_;
  const std::optional<int> checkpointPages_;
  std::mutex mutex_;
  std::unique_ptr<DbConnection> connection_;
};

}  // namespace qlm
