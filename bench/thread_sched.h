#pragma once
// What the scheduler counts for the calling thread (/proc/thread-self/schedstat): the time it ran
// and the time it was ready to run but waited for a processor. On a busy machine a thread's long
// turn is often mostly that wait; the time it ran is the part an idle machine would show too.

#include <sys/resource.h>
#include <QtGlobal>

#include <cstdio>

namespace qlm::bench {

struct ThreadSched {
  qint64 runNs = 0;
  qint64 waitNs = 0;
  qint64 majorFaults = 0;  ///< page faults that waited for a disk read (a machine short of memory)

  /// Zeros when the kernel does not tell (no schedstat).
  static ThreadSched now() {
    ThreadSched sched;
    if (FILE* stat = std::fopen("/proc/thread-self/schedstat", "r")) {
      long long run = 0, wait = 0;
      if (std::fscanf(stat, "%lld %lld", &run, &wait) == 2) sched = {run, wait};
      std::fclose(stat);
    }
    rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) == 0) sched.majorFaults = usage.ru_majflt;
    return sched;
  }
};

}  // namespace qlm::bench
