#pragma once
// Where the UI thread's time goes in its longest event-loop turns: an application object that
// times every event it delivers, by receiver class and event type, between two ticks of a
// monitor. For finding what a stall is made of; benchmarks that measure stalls use it when
// QLM_BENCH_TURNS is set, and print the make-up of each long turn (with the time the thread ran
// and the time it waited for a processor) to stderr, and each event over 8 ms with its time on the
// processor and its interval on the monotonic clock (for `perf script --time` of a run recorded
// with `perf record -k CLOCK_MONOTONIC`). A number as its value (QLM_BENCH_TURNS=6) prints the
// turns longer than that many milliseconds instead of the monitor's limit, to see the turns that
// come close.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "thread_sched.h"

namespace qlm::bench {

class TurnProfile : public QCoreApplication {
 public:
  TurnProfile(int& argc, char** argv)
      : QCoreApplication(argc, argv),
        enabled_(qEnvironmentVariableIsSet("QLM_BENCH_TURNS")),
        limitMs_(qEnvironmentVariableIntValue("QLM_BENCH_TURNS")) {
    clock_.start();
  }

  bool notify(QObject* receiver, QEvent* event) override {
    if (!enabled_ || depth_ > 0) return QCoreApplication::notify(receiver, event);
    ++depth_;
    const qint64 start = clock_.nsecsElapsed();
    const qint64 cpuStart = threadCpuNs();
    const char* kind = receiver->metaObject()->className();
    const int type = event->type();
    const bool done = QCoreApplication::notify(receiver, event);
    Slot& slot = turn_[QByteArray(kind) + ' ' + QByteArray::number(type)];
    const qint64 took = clock_.nsecsElapsed() - start;
    if (took > kLongEventNs) {
      // On the monotonic clock, as perf records it with -k CLOCK_MONOTONIC.
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      const double end = double(now.tv_sec) + now.tv_nsec / 1e9;
      fprintf(stderr, "EVENT %s %d took %.1f ms (%.1f ms on the CPU), %.6f to %.6f\n", kind, type, took / 1e6,
              (threadCpuNs() - cpuStart) / 1e6, end - took / 1e9, end);
    }
    slot.ns += took;
    slot.longestNs = std::max(slot.longestNs, took);
    ++slot.count;
    --depth_;
    return done;
  }

  /// Called by the monitor at each tick: prints the turn that ends now when it took over `limitMs`
  /// (two thirds of a 60 Hz frame by default, to see what comes close).
  void endTurn(double gapMs, double limitMs = 11.0) {
    if (enabled_ && gapMs > (limitMs_ > 0 ? limitMs_ : limitMs)) {
      QList<std::pair<QByteArray, Slot>> ranked;
      for (auto it = turn_.cbegin(); it != turn_.cend(); ++it) ranked.append({it.key(), it.value()});
      std::sort(ranked.begin(), ranked.end(),
                [](const auto& a, const auto& b) { return a.second.ns > b.second.ns; });
      const ThreadSched now = ThreadSched::now();
      fprintf(stderr, "TURN %.1f ms (%.1f ms on the CPU, %.1f ms waiting for one, %lld major faults):", gapMs,
              (now.runNs - turnStart_.runNs) / 1e6, (now.waitNs - turnStart_.waitNs) / 1e6,
              static_cast<long long>(now.majorFaults - turnStart_.majorFaults));
      for (qsizetype i = 0; i < std::min<qsizetype>(6, ranked.size()); ++i)
        fprintf(stderr, " [%s x%d %.1f ms, longest %.1f]", ranked[i].first.constData(),
                ranked[i].second.count, ranked[i].second.ns / 1e6, ranked[i].second.longestNs / 1e6);
      fprintf(stderr, "\n");
    }
    turn_.clear();
    if (enabled_) turnStart_ = ThreadSched::now();
  }

  static TurnProfile* instance() { return dynamic_cast<TurnProfile*>(QCoreApplication::instance()); }

 private:
  // The time this thread ran: a long event with little of it waited for the processor.
  static qint64 threadCpuNs() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  }

  static constexpr qint64 kLongEventNs = 8'000'000;
  struct Slot {
    qint64 ns = 0;
    qint64 longestNs = 0;
    int count = 0;
  };
  bool enabled_;
  int limitMs_;  ///< 0: the monitor's limit
  int depth_ = 0;
  QElapsedTimer clock_;
  QHash<QByteArray, Slot> turn_;
  ThreadSched turnStart_;
};

}  // namespace qlm::bench
