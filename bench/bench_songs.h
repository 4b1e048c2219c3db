#pragma once
// Generated songs for the import benchmarks: one tagged base file per accepted format and size
// (1, 3 and 5 MB by default, from noise so that lossless formats keep their size, with a cover), and folders
// of any number of songs copied round-robin from them under names of their own. Made with ffmpeg
// and mutagen (tests/support/tag_fixture.py). Header only: every bench/*.cpp is a binary.

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <cstdio>

#include "support/source_dir.h"

namespace qlm::bench {

/// The whole number in the environment variable `name` when it is above 0, else `fallback`.
inline int positiveFromEnv(const char* name, int fallback) {
  const int value = qEnvironmentVariableIntValue(name);
  return value > 0 ? value : fallback;
}

/// A stand-in cover of `bytes` bytes at <dir>/cover.jpg, its path returned; the store keeps a
/// cover's bytes as they are, so only its size matters.
inline QString writeStandInCover(const QString& dir, qint64 bytes) {
  const QString path = dir + QStringLiteral("/cover.jpg");
  QFile cover(path);
  if (cover.open(QIODevice::WriteOnly)) cover.write(QByteArray(bytes, '\x5a'));
  return path;
}

struct Format {
  const char* ext;
  QStringList codec;
  int kbps;  // to size the base files
};

inline const QList<Format> formats{
    {"mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, 128},
    {"flac", {"-c:a", "flac"}, 1000},
    {"wav", {"-c:a", "pcm_s16le"}, 1411},
    {"m4a", {"-c:a", "aac", "-b:a", "128k"}, 128},
    {"aac", {"-c:a", "aac", "-b:a", "128k", "-f", "adts"}, 128},
    {"aiff", {"-c:a", "pcm_s16be", "-f", "aiff"}, 1411},
    {"aif", {"-c:a", "pcm_s16be", "-f", "aiff"}, 1411},
    {"ogg", {"-c:a", "libvorbis", "-b:a", "128k"}, 128},
    {"opus", {"-c:a", "libopus", "-b:a", "96k", "-ar", "48000"}, 96},
};

inline bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

/// One tagged base file per format and size (1, 3 and 5 MB unless `sizesMb` says otherwise), made
/// from noise so that lossless formats keep their size.
inline QStringList makeBaseFiles(const QString& dir, const QString& cover,
                                 const QList<double>& sizesMb = {1, 3, 5}) {
  const QString tagger = qlm::test::sourceDir() + "/tests/support/tag_fixture.py";
  QStringList made;
  for (const Format& f : formats) {
    for (qsizetype size = 0; size < sizesMb.size(); ++size) {
      const double mb = sizesMb[size];
      const QString path = QString("%1/base_%2mb.%3").arg(dir).arg(mb).arg(f.ext);
      const double seconds = mb * 8.0 * 1024 * 1024 / (f.kbps * 1000.0);
      QStringList args{"-nostdin", "-loglevel",
                       "error",    "-y",
                       "-f",       "lavfi",
                       "-i",       QString("anoisesrc=color=pink:sample_rate=44100:duration=%1").arg(seconds),
                       "-ac",      "2"};
      args << f.codec << path;
      const QJsonObject tags{{"title", QString("Base %1 %2").arg(f.ext).arg(mb)},
                             {"artist", "Bench"},
                             {"album", QString("Album %1").arg(mb)},
                             {"genres", QJsonArray{"Noise"}},
                             {"track", int(size + 1)},
                             {"cover", cover}};
      if (!run("ffmpeg", args) ||
          !run("/usr/bin/python3",
               {tagger, path, QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact))}))
        return {};
      made << path;
    }
  }
  return made;
}

/// `count` songs in one folder, copied round-robin from the base files under names of their own.
inline bool fillFolder(const QString& folder, const QStringList& bases, int count) {
  QDir().mkpath(folder);
  for (int i = 0; i < count; ++i) {
    const QString& base = bases[i % bases.size()];
    const QString name =
        QString("%1/song_%2.%3").arg(folder).arg(i, 5, 10, QChar('0')).arg(QFileInfo(base).suffix());
    if (!QFile::copy(base, name)) return false;
  }
  return true;
}

/// The songs of one import figure in `folder`: `count` of 1 to 5 MB, or, when `small`, of 64 to
/// 256 kB with smaller covers; their base files go into `basesDir`. Read once, so that every
/// measurement starts from a warm cache. False when they could not be made.
inline bool makeImportSongs(const QString& folder, const QString& basesDir, int count, bool small) {
  QDir().mkpath(basesDir);
  const QString cover = writeStandInCover(basesDir, (small ? 16 : 120) * 1024);
  const QStringList bases =
      small ? makeBaseFiles(basesDir, cover, {0.0625, 0.125, 0.25}) : makeBaseFiles(basesDir, cover);
  if (bases.isEmpty() || !fillFolder(folder, bases, count)) return false;
  return run("sh", {"-c", "cat \"$0\"/* > /dev/null", folder});
}

/// The import's floor: the seconds to copy `folder` to `target` with `cp -r`, flush it with
/// `sync` and read each song's tag once with bare TagLib; -1 when the copy or the sync failed.
inline double copyAndTagLibFloor(const QString& folder, const QString& target) {
  QElapsedTimer t;
  t.start();
  if (!run("cp", {"-r", folder, target}) || !run("sync", {})) return -1;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    const TagLib::FileRef ref(QFile::encodeName(QDir(folder).filePath(name)).constData());
    if (!ref.isNull() && ref.tag()) benchmark::DoNotOptimize(ref.tag()->title().size());
  }
  return t.nsecsElapsed() / 1e9;
}

/// Why an import of `expected` songs is incomplete when the library got `recorded` tracks and the
/// song folder `stored` songs; empty when it got every one.
inline QString missingSongs(qsizetype recorded, qsizetype stored, int expected) {
  if (recorded == expected && stored == expected) return {};
  return QStringLiteral("the library got %1 tracks and %2 stored songs of %3 files")
      .arg(recorded)
      .arg(stored)
      .arg(expected);
}

/// Reports an import of `files` songs that took `seconds` against its `floor`: the iteration's time
/// and the ratio. False, with the run skipped for the reason, when `failure` says songs are
/// missing or a timing failed (below 0).
inline bool reportImportAgainstFloor(benchmark::State& state, int files, double floor, double seconds,
                                     const QString& failure) {
  if (!failure.isEmpty()) {
    fprintf(stderr, "import: %s\n", qPrintable(failure));
    state.SkipWithError(qPrintable(failure));
    return false;
  }
  if (floor < 0 || seconds < 0) {
    state.SkipWithError("the copy, the import or a sync failed");
    return false;
  }
  state.SetIterationTime(seconds);
  state.counters["files"] = files;
  state.counters["floor_s"] = floor;
  state.counters["import_s"] = seconds;
  state.counters["import_over_floor"] = seconds / floor;
  return true;
}

/// Writes every dirty page of the machine to disk, so that no measurement pays for the writes of
/// the one before it (cp leaves gigabytes for the kernel to write later).
inline void settleDisk() { run("sync", {}); }

}  // namespace qlm::bench
