#pragma once
// The worker threads on which the servers read and write files, so that the UI thread never waits
// for the disk while it streams a song to or from a phone.

#include <QThreadPool>

namespace qlm {

inline QThreadPool& netIoPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;  // lives as long as the process: workers may still finish at exit
    p->setMaxThreadCount(4);
    p->setExpiryTimeout(30'000);
    return p;
  }();
  return *pool;
}

}  // namespace qlm
