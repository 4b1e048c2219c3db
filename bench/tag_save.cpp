// Saving a tag edit into a 100 MB MP3 against a bare `cp` of the same file, and against `cp`
// followed by a sync of the copy, all in this run. The save is the whole TrackEditor.save (checks,
// the new file, its verification by our reader, TagLib and a byte comparison of the audio, the
// rename, the database record). A bare `cp` leaves its data in the page cache; a rename that
// replaces a song waits until the new file's data is on the disk (ext4 does so itself, and it is
// what keeps the song whole across a power cut), so `cp` + sync is the floor of a safe save.
// Every measurement starts from a warm page cache and a clean disk (sync), and each figure is the
// median of QLM_BENCH_TAG_ROUNDS rounds (5).
//
// The song is a real lame stream repeated to 100 MB behind a mutagen tag with a cover, generated
// into a temporary folder that is removed at the end.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "features/library/tag_edit/track_editor.h"
#include "qt_benchmark_main.h"
#include "support/source_dir.h"

namespace {

constexpr qint64 kSongBytes = 100LL * 1000 * 1000;

bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

/// A 100 MB MP3: ten seconds of lame audio repeated, then a mutagen tag with a 200 KB cover.
bool makeSong(const QString& dir, const QString& path) {
  const QString wav = dir + "/tone.wav", piece = dir + "/piece.mp3", cover = dir + "/cover.png";
  if (!run("sox", {"-n", "-r", "44100", "-c", "2", wav, "synth", "10", "pinknoise", "vol", "0.3"}) ||
      !run("lame", {"--quiet", "-b", "320", wav, piece}))
    return false;
  QFile in(piece), out(path), image(cover);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || !image.open(QIODevice::WriteOnly))
    return false;
  const QByteArray audio = in.readAll();
  while (out.size() < kSongBytes) out.write(audio);
  out.close();
  image.write(QByteArray(200 * 1024, '\x42'));
  image.close();
  const QJsonObject tags{{"version", 3},
                         {"texts", QJsonObject{{"TIT2", "Long song"}, {"TPE1", "Bench"}, {"TRCK", "1/1"}}},
                         {"covers", QJsonArray{QJsonObject{{"type", 3}, {"file", cover}}}}};
  const QString fixture = qlm::test::sourceDir() + "/tests/features/library/tag_edit/id3_fixture.py";
  return run("/usr/bin/python3",
             {fixture, "make", path, QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact))});
}

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// Brings the file into the page cache and writes every dirty page of the machine to disk, so
/// that no measurement pays for the writes of the one before it.
void settle(const QString& path) {
  run("sh", {"-c", "cat \"$0\" > /dev/null", path});
  run("sync", {});
}

void BM_TagSaveVersusCopy(benchmark::State& state) {
  const int rounds = qEnvironmentVariableIsSet("QLM_BENCH_TAG_ROUNDS")
                         ? qEnvironmentVariableIntValue("QLM_BENCH_TAG_ROUNDS")
                         : 5;
  QTemporaryDir work;
  const QString songs = work.filePath("songs"), song = songs + "/long.mp3", copy = work.filePath("copy.mp3");
  QDir().mkpath(songs);
  if (!makeSong(work.path(), song)) {
    state.SkipWithError("could not generate the song");
    return;
  }
  auto db = qlm::openAppRealm(work.filePath("support"));
  qlm::Track track;
  track.id = "long";
  track.filePath = "/songs/long.mp3";
  track.title = "Long song";
  db->write("add", [&] { qlm::track_queries::insert(db->connection(), track); });
  qlm::TrackRepository tracks(*db);
  auto artwork = QCoro::waitFor(qlm::ArtworkStore::open(work.filePath("support/artwork")));
  qlm::QueueController queue;
  qlm::TrackEditor editor({.tracks = tracks,
                           .artwork = *artwork,
                           .queue = queue,
                           .trackFile = [&](const QString& stored) { return songs + stored.mid(6); },
                           .journalFile = qlm::TagEditJournal::pathBeside(db->connection().path())});
  for (auto _ : state) {
    QList<double> copies, syncedCopies, saves;
    for (int round = 0; round < rounds; ++round) {
      QFile::remove(copy);
      settle(song);
      QElapsedTimer t;
      t.start();
      if (!run("cp", {song, copy})) state.SkipWithError("cp failed");
      copies << seconds(t);

      QFile::remove(copy);
      settle(song);
      t.restart();
      if (!run("sh", {"-c", "cp \"$0\" \"$1\" && sync \"$1\"", song, copy})) state.SkipWithError("cp failed");
      syncedCopies << seconds(t);

      settle(song);
      t.restart();
      const qlm::TrackEditOutcome outcome =
          QCoro::waitFor(editor.save("long", {.title = QString("Long song %1").arg(round)}));
      saves << seconds(t);
      if (outcome != qlm::TrackEditOutcome::savedToFile)
        state.SkipWithError("the save did not write the file");
    }
    state.SetIterationTime(median(saves));
    state.counters["mb"] = QFileInfo(song).size() / 1e6;
    state.counters["cp_s"] = median(copies);
    state.counters["save_s"] = median(saves);
    state.counters["save_over_cp"] = median(saves) / median(copies);
    state.counters["cp_sync_s"] = median(syncedCopies);
    state.counters["save_over_cp_sync"] = median(saves) / median(syncedCopies);
  }
}
BENCHMARK(BM_TagSaveVersusCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
