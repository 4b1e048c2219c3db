#pragma once
// Where a running process spends its CPU, read from /proc: user and system time, minor page faults,
// and the time of each of its threads, so that a figure can be split between the UI thread, the
// audio engine's threads (libmpv names them "mpv/...") and the rest. Threads that end between two
// readings (libmpv's reader of each file does) are counted apart, as what the process lost with them.

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QMap>

namespace qlm::bench {

/// The fields of a /proc stat file after the command name, which is in parentheses and may hold
/// blanks; empty when it cannot be read.
inline QList<QByteArray> statFieldsOf(const QString& path) {
  QFile stat(path);
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

inline double ticksToSeconds(const QByteArray& ticks) {
  return ticks.toDouble() / double(sysconf(_SC_CLK_TCK));
}

struct ThreadTimes {
  QString name;
  double cpuSeconds = 0;
};

struct ProcessTimes {
  double userSeconds = 0, systemSeconds = 0;
  qint64 minorFaults = 0;
  QMap<qint64, ThreadTimes> threads;  ///< by thread id; the UI thread's id is the process's

  double cpuSeconds() const { return userSeconds + systemSeconds; }

  static ProcessTimes of(qint64 pid) {
    ProcessTimes times;
    const QList<QByteArray> fields = statFieldsOf(QStringLiteral("/proc/%1/stat").arg(pid));
    if (fields.size() <= 12) return times;
    times.minorFaults = fields[7].toLongLong();
    times.userSeconds = ticksToSeconds(fields[11]);
    times.systemSeconds = ticksToSeconds(fields[12]);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      const QList<QByteArray> thread = statFieldsOf(tasks.filePath(task + QStringLiteral("/stat")));
      if (thread.size() <= 12) continue;
      QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
      const QString name =
          comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
      times.threads.insert(task.toLongLong(),
                           {name, ticksToSeconds(thread[11]) + ticksToSeconds(thread[12])});
    }
    return times;
  }
};

/// The CPU seconds between two readings of one process, split by threads.
struct CpuSplit {
  double total = 0, system = 0;
  double uiThread = 0, engineThreads = 0, otherThreads = 0, endedThreads = 0;
  qint64 minorFaults = 0;

  static CpuSplit between(qint64 pid, const ProcessTimes& before, const ProcessTimes& after) {
    CpuSplit split;
    split.total = after.cpuSeconds() - before.cpuSeconds();
    split.system = after.systemSeconds - before.systemSeconds;
    split.minorFaults = after.minorFaults - before.minorFaults;
    double alive = 0;
    for (auto it = after.threads.begin(); it != after.threads.end(); ++it) {
      const double spent = it->cpuSeconds - before.threads.value(it.key()).cpuSeconds;
      alive += spent;
      if (it.key() == pid)
        split.uiThread += spent;
      else if (it->name.startsWith(QLatin1String("mpv/")))
        split.engineThreads += spent;
      else
        split.otherThreads += spent;
    }
    split.endedThreads = split.total - alive;
    return split;
  }

  CpuSplit operator-(const CpuSplit& o) const {
    return {total - o.total,
            system - o.system,
            uiThread - o.uiThread,
            engineThreads - o.engineThreads,
            otherThreads - o.otherThreads,
            endedThreads - o.endedThreads,
            minorFaults - o.minorFaults};
  }
};

}  // namespace qlm::bench
