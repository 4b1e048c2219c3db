#pragma once
// The real program, started as a user would, against throw-away data folders: APPDATA,
// LOCALAPPDATA and XDG_RUNTIME_DIR point into a folder that one test's players share.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace qlm::test {

/// The throw-away folders of one test.
struct PlayerHome {
  QTemporaryDir dir;
  QProcessEnvironment environment() const;
  QString local() const { return dir.filePath("local/com.tessaran/Quilmera"); }
  QString roaming() const { return dir.filePath("roaming/com.tessaran/Quilmera"); }
  QString songs() const { return local() + "/songs"; }
  QString database() const { return roaming() + "/db/library.sqlite"; }
  QString logs() const { return local() + "/logs"; }
};

class QuilmeraProcess {
 public:
  explicit QuilmeraProcess(const PlayerHome& home, QProcessEnvironment extra = {});
  ~QuilmeraProcess();

  void start(const QStringList& arguments = {}, const QString& workingDir = {});
  /// Starts the program through `launcher` (a program and its arguments, e.g. xvfb-run).
  void startUnder(const QStringList& launcher, const QStringList& arguments = {});
  /// Waits (with the event loop running) until the output holds `text`, the program ended, or
  /// `timeoutMs` passed; true when the text came.
  bool waitForOutput(const QByteArray& text, int timeoutMs = 60000);
  /// Waits for the end; false when it did not end in time.
  bool waitForExit(int timeoutMs = 15000);
  /// True when the program ended by itself with `code`; otherwise prints report() (a sanitizer's
  /// report in the child ends it with 66, which names nothing on its own).
  bool exitedWith(int code);
  /// For a failure message: whether the program still runs, or how it ended, and all its output.
  QByteArray report();
  QByteArray output();
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  QByteArray output_;
};

/// The tracks recorded in a library file, and how many distinct stored paths they have.
struct LibraryCount {
  int tracks = -1;
  int distinctPaths = -1;
};
LibraryCount countLibrary(const QString& databaseFile);

}  // namespace qlm::test
