#pragma once
// Helper processes that a benchmark keeps running beside it (a virtual X server, a sound server,
// the player itself) must not outlive it, however it ends: an exception, an abort or a kill.

#include <signal.h>
#include <sys/prctl.h>
#include <QProcess>

namespace qlm::bench {

/// Asks the system to kill `process`'s child when the benchmark's process ends; call before start.
inline void endWithTheBenchmark(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace qlm::bench
