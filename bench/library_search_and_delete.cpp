// The first character typed into the search of a shown 100 000-track list, beside a bare substring
// scan of the same titles; and the UI thread's longest stall while 1 000 selected tracks of a
// 100 000-track library are deleted, with the library's list and a sorted list model following, and
// the most processor time the UI thread took in one turn meanwhile (on a machine busy with other
// work, a long stall can be mostly the wait for a processor).
// QLM_BENCH_TURNS prints what each long turn of the UI thread was made of (turn_profile.h).

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "bench_library.h"
#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "core/ui/dialog_service.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/library_tracks.h"
#include "features/library/track_list/stored_file_release.h"
#include "features/library/track_list/track_deletion.h"
#include "features/library/track_list/track_list_model.h"
#include "qt_benchmark_main.h"
#include "shared/notices/notice_service.h"
#include "thread_sched.h"
#include "turn_profile.h"

namespace {

constexpr int kTracks = 100000;

qlm::TrackList generatedTracks() {
  qlm::TrackList tracks;
  tracks.reserve(kTracks);
  for (int i = 0; i < kTracks; ++i) {
    qlm::Track t;
    t.id = QString::number(i);
    t.title = QStringLiteral("Song %1 of the night").arg(i * 7919 % kTracks);
    t.artist = QStringLiteral("Artist %1").arg(i % 997);
    t.album = QStringLiteral("Album %1").arg(i % 7993);
    t.genre = QStringLiteral("Genre %1").arg(i % 31);
    t.filePath = QStringLiteral("/songs/track %1.mp3").arg(i);
    tracks.append(t);
  }
  return tracks;
}

void waitUntilSorted(qlm::TrackListModel& model) {
  while (model.sorting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void BM_BareSubstringScanOfTitles(benchmark::State& state) {
  QStringList titles;
  for (const qlm::Track& t : generatedTracks()) titles.append(t.title);
  for (auto _ : state) {
    QList<int> rows;
    for (int i = 0; i < titles.size(); ++i) {
      if (titles[i].contains(QLatin1Char('e'))) rows.append(i);
    }
    benchmark::DoNotOptimize(rows.constData());
  }
}
BENCHMARK(BM_BareSubstringScanOfTitles)->Unit(benchmark::kMillisecond);

// Search was opened on the shown list, which made its search texts on a worker: the first
// character only scans them and tells the view which rows stay.
void BM_FirstTypedCharacterOfAShownList(benchmark::State& state) {
  const qlm::TrackList tracks = generatedTracks();
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<qlm::TrackListModel>();
    model->setSortChoice({qlm::SortField::title, true});
    model->setTracks(tracks);
    waitUntilSorted(*model);
    model->prepareSearch();
    while (!model->searchPrepared()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    state.ResumeTiming();
    model->setQuery(QStringLiteral("e"));
    benchmark::DoNotOptimize(model->rowCount());
    state.PauseTiming();
    model.reset();  // freeing the list is not the keystroke's
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstTypedCharacterOfAShownList)->Unit(benchmark::kMillisecond)->Iterations(10);

class ConfirmingDialogs final : public qlm::DialogService {
 public:
  bool canShow() override { return true; }
  qlm::Task<std::optional<QVariant>> alert(QString, QList<qlm::AlertAction>, QString) override {
    co_return {};
  }
  qlm::Task<bool> confirm(QString, QString, QString) override { co_return true; }
  qlm::Task<void> message(QString, QString) override { co_return; }
  qlm::Task<std::optional<QString>> textPrompt(qlm::TextPrompt) override { co_return {}; }
};

struct Stall {
  double seconds = 0;
  double busiestSeconds = 0;  // the most processor time the thread took in one turn
};

// The longest time the event loop could not turn, from `start` until `done` says so, and the most
// processor time the UI thread took in one turn (thread_sched.h).
Stall longestStall(const std::function<void()>& start, const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  qint64 busiest = 0;
  qlm::bench::ThreadSched lastSched = qlm::bench::ThreadSched::now();
  QEventLoop loop;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
    const qint64 now = clock.nsecsElapsed();
    const qlm::bench::ThreadSched sched = qlm::bench::ThreadSched::now();
    if (auto* profile = qlm::bench::TurnProfile::instance()) profile->endTurn((now - last) / 1e6);
    longest = std::max(longest, now - last);
    busiest = std::max(busiest, sched.runNs - lastSched.runNs);
    last = now;
    lastSched = sched;
    if (done()) loop.quit();
  });
  ticker.start();
  QTimer::singleShot(0, start);
  loop.exec();
  return {double(longest) / 1e9, double(busiest) / 1e9};
}

void BM_UiStallDeleting1000Of100kTracks(benchmark::State& state) {
  const auto data = qlm::bench::libraryWith(kTracks);
  auto db = qlm::openAppRealm(data->filePath("roaming/com.tessaran/Quilmera"));
  qlm::TrackRepository tracks(*db);
  qlm::AppStorage storage(data->filePath("local"));
  QDir().mkpath(storage.songsDir());
  qlm::ArtworkStore artwork(data->filePath("artwork"));
  qlm::SystemClock clock;
  ConfirmingDialogs dialogs;
  qlm::NoticeService notices;
  qlm::StoredFileRelease files(storage, artwork, *db, clock);
  auto none = [](auto) -> qlm::Task<void> { co_return; };
  qlm::TrackDeletion deletion(dialogs, *db, files, notices, {none, none, none});
  // What the Tracks screen keeps: the library's list and its sorted rows.
  qlm::LibraryTracks all(std::shared_ptr<qlm::TrackRepository>(&tracks, [](auto*) {}), clock,
                         [](const qlm::TrackRepository& r) { return r.all(); });
  qlm::TrackListModel model;
  model.setSortChoice({qlm::SortField::name, true});
  QObject::connect(&all, &qlm::TrackSource::changed, &model, [&] { model.setTracks(all.tracks()); });
  while (all.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  model.setTracks(all.tracks());
  waitUntilSorted(model);

  QStringList shown;
  QObject::connect(&notices, &qlm::NoticeService::noticeShown, &model,
                   [&](const QString& text) { shown.append(text); });
  int next = 0;
  double longestMs = 0;
  double busiestMs = 0;
  for (auto _ : state) {
    QStringList ids;
    for (int i = 0; i < 1000; ++i, next += 97)
      ids.append(QStringLiteral("00000000-0000-4000-8000-%1").arg(next % kTracks, 12, 10, QLatin1Char('0')));
    const int before = model.rowCount();
    const int inLibrary = db->trackCache().size();
    shown.clear();
    std::optional<bool> deleted;
    qlm::Task<> deleting;  // held until the deletion is done
    const QDeadlineTimer deadline(120000);
    const Stall stall = longestStall(
        [&] {
          deleting = [](qlm::TrackDeletion& d, QStringList ids, std::optional<bool>& deleted) -> qlm::Task<> {
            deleted = co_await d.confirmAndDelete(std::move(ids));
          }(deletion, ids, deleted);
        },
        [&] {
          // The list may shrink in steps: the wait ends when the whole deletion has reached it
          // (or, should it never, at the deadline, and the check below says what was missing).
          if (!deleted.has_value()) return deadline.hasExpired();
          return !*deleted || deadline.hasExpired() ||
                 (!model.sorting() && model.rowCount() <= before - 1000 &&
                  all.tracks().size() <= inLibrary - 1000);
        });
    // What was measured must have happened: the thousand tracks gone from the library and the
    // list, and the user told so.
    if (!deleted.value_or(false) || model.rowCount() != before - 1000 ||
        db->trackCache().size() != inLibrary - 1000 ||
        shown != QStringList{QStringLiteral("1000 tracks removed")}) {
      state.SkipWithError(
          qPrintable(QStringLiteral("deleted %1; rows %2 -> %3, library %4 -> %5, notices: %6")
                         .arg(deleted ? (*deleted ? "yes" : "no") : "not finished")
                         .arg(before)
                         .arg(model.rowCount())
                         .arg(inLibrary)
                         .arg(db->trackCache().size())
                         .arg(shown.join(" | "))));
      return;
    }
    state.SetIterationTime(stall.seconds);
    longestMs = std::max(longestMs, stall.seconds * 1e3);
    busiestMs = std::max(busiestMs, stall.busiestSeconds * 1e3);
  }
  state.counters["rows_left"] = model.rowCount();
  state.counters["longest_ms"] = longestMs;  // the time column is the mean of the iterations
  state.counters["busiest_turn_ms"] = busiestMs;
}
BENCHMARK(BM_UiStallDeleting1000Of100kTracks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<qlm::bench::TurnProfile>(argc, argv); }
