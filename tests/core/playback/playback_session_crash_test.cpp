// The session on disk while a long queue plays: whenever the program dies, the files it leaves
// hold the queue and a position the user heard a few seconds before, and the playing itself only
// writes the small preference file.

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtTest>
#include <algorithm>
#include <atomic>

#include "core/db/track_queries.h"
#include "core/utils/atomic_file.h"
#include "playback_rig.h"
#include "support/file_bytes.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using qlm::test::runTask;

namespace {

constexpr int kStepMs = 250;
constexpr qint64 kTrackMs = 60'000;

// The preference files of a folder by name: what a crash at one moment leaves.
using Files = std::map<QString, QByteArray>;

Files preferenceFilesIn(const QString& folder) {
  Files files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({"preferences*.json"}, QDir::Files))
    files[name] = qlm::test::fileBytes(dir.filePath(name));
  return files;
}

// Every moment a crash could come: just before and just after each file the store writes,
// labelled with the test's step at that moment.
struct CrashMoments {
  std::atomic<int> step{0};
  QMutex lock;
  std::vector<std::pair<int, Files>> moments;
  int queueWrites = 0;
  qsizetype largestOtherWrite = 0;

  void take(const QString& folder) {
    QMutexLocker locked(&lock);
    moments.emplace_back(step.load(), preferenceFilesIn(folder));
  }
  qlm::PreferenceStore::FileWriter writer() {
    return [this](const QString& path, const QByteArray& bytes) {
      const QString folder = QFileInfo(path).absolutePath();
      take(folder);
      qlm::writeFileAtomically(path, bytes);
      take(folder);
      QMutexLocker locked(&lock);
      if (QFileInfo(path).fileName().startsWith("preferences.last_session_ids."))
        ++queueWrites;
      else
        largestOtherWrite = std::max(largestOtherWrite, bytes.size());
    };
  }
};

// What the user had at one step: the queue's ids, and the track and second heard.
struct Heard {
  QStringList ids;
  QString track;
  qint64 second = 0;
};

// What the next start restores from a crash's files: the queue, and the track and second it
// opens at (the saved position counts only for the current item).
struct Restored {
  QStringList ids;
  QString track;
  qint64 second = 0;
  bool hasState = false;
};

Restored restoredFrom(const Files& files) {
  QTemporaryDir dir;
  for (const auto& [name, bytes] : files) qlm::test::writeBytes(dir.filePath(name), bytes);
  auto store = qlm::PreferenceStore::open(dir.filePath("preferences.json"));
  Restored restored;
  restored.ids = store->getStringList(qlm::PlaybackSession::kIdsKey).value_or(QStringList());
  const std::optional<QString> text = store->getString(qlm::PlaybackSession::kStateKey);
  if (!text || restored.ids.isEmpty()) return restored;
  const QJsonObject state = QJsonDocument::fromJson(text->toUtf8()).object();
  restored.hasState = true;
  restored.track = restored.ids.value(std::clamp(state["index"].toInt(), 0, int(restored.ids.size()) - 1));
  if (state["posTrack"].toString() == restored.track)
    restored.second = qint64(state["posSeconds"].toDouble());
  return restored;
}

QStringList idsOf(const qlm::QueueState& state) {
  QStringList ids;
  for (const qlm::QueueItem& item : state.items) ids << item.id();
  return ids;
}

}  // namespace

class PlaybackSessionCrashTest : public QObject {
  Q_OBJECT
 private slots:
  // 2 000 tracks play for 30 s from the sixth; the user shuffles at 10 s (the song playing moves
  // to the front) and skips to the next song at 20 s.
  void aCrashAtAnyMomentRestoresTheQueueAndARecentPosition() {
    CrashMoments crash;
    qlm::test::PlaybackRig rig(crash.writer());
    QList<qlm::Track> tracks;
    rig.db->write(QStringLiteral("add tracks"), [&] {
      for (int i = 0; i < 2000; ++i) {
        qlm::Track t;
        t.id = QStringLiteral("track-%1-of-a-long-queue").arg(i, 10, 10, QChar('0'));
        t.filePath = "/songs/" + t.id + ".mp3";
        t.title = "Song " + t.id;
        t.durationMs = kTrackMs;
        qlm::track_queries::insert(rig.db->connection(), t);
        tracks << t;
      }
    });
    std::vector<Heard> heard;
    qint64 trackStartMs = 0;
    QVERIFY(runTask(rig.controller->playContext(tracks, 5)));
    for (int step = 0; step <= 120; ++step) {
      crash.step = step;
      const qint64 nowMs = qint64(step) * kStepMs;
      if (step == 40) rig.queue.toggleShuffle();
      if (step == 80) {
        runTask(rig.controller->next());
        trackStartMs = nowMs;
      }
      if (step > 0) rig.clock->advance(kStepMs);
      rig.player.play(std::chrono::milliseconds(nowMs - trackStartMs), std::chrono::milliseconds(kTrackMs));
      heard.push_back(
          {idsOf(rig.queue.state()), rig.queue.state().current()->id(), (nowMs - trackStartMs) / 1000});
      // The store writes in order: once this write is done, so is every write of this step.
      runTask(rig.store->setMany({}));
    }

    // The queue is written when it changed (set, shuffled), never while it only plays.
    QCOMPARE(crash.queueWrites, 2);
    QVERIFY2(crash.largestOtherWrite < 2048, qPrintable(QString::number(crash.largestOtherWrite)));

    // The position is saved every 5 s and written when the preference writer gathers it.
    const qint64 mostAgeMs = 5000 + qlm::PrefsWriter::kDelayMs + kStepMs;
    QVERIFY(crash.moments.size() > 100);
    for (const auto& [step, files] : crash.moments) {
      const QString at = QStringLiteral("a crash at step %1").arg(step);
      const Restored restored = restoredFrom(files);
      if (restored.ids.isEmpty()) {
        QVERIFY2(step == 0, qPrintable(at + ": no queue"));
        continue;
      }
      QVERIFY2(restored.ids == heard[step].ids || (step > 0 && restored.ids == heard[step - 1].ids),
               qPrintable(at + ": an older queue"));
      if (!restored.hasState) {
        QVERIFY2(step * kStepMs <= mostAgeMs, qPrintable(at + ": no position"));
        continue;
      }
      int last = step;
      while (last >= 0 && (heard[last].track != restored.track || heard[last].second != restored.second))
        --last;
      QVERIFY2(last >= 0, qPrintable(at + ": a position never heard"));
      QVERIFY2((step - last) * kStepMs <= mostAgeMs,
               qPrintable(at + QStringLiteral(": a position %1 ms old").arg((step - last) * kStepMs)));
    }
  }
};

QTEST_GUILESS_MAIN(PlaybackSessionCrashTest)
#include "playback_session_crash_test.moc"
