#pragma once
// The system's request to exit: SIGTERM (session end, `kill`), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal went away) arrive as `exitRequested` on the UI thread, so that the orderly
// exit runs (settings written) instead of the process dying on the spot. The handler only writes
// the signal's number into a pipe that the event loop watches. After the first request the
// default action is back, so a second signal ends a process whose exit hangs.
//
// One instance per process, made by start-up; destroying it restores the default actions.

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace qlm {

class ExitSignals : public QObject {
  Q_OBJECT
 public:
  /// Installs the handlers. Throws std::system_error when the pipe cannot be made.
  explicit ExitSignals(QObject* parent = nullptr);
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 signals:
  void exitRequested(int signalNumber);

 private:
  void readSignals();

  int readFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qlm
