// The whole player's CPU while it plays, against the mpv command playing the same file in the same
// run, just before it. The real program runs under an Xvfb of its own with a generated library;
// the benchmark clicks the first track row (it plays, and its row stays in sight at the top of the
// list with its equalizer bars moving), optionally clicks it again (the now-playing screen),
// presses Space (paused) or covers the whole screen with another program's window (the row out
// of sight), waits 5 s, then reads the process's CPU time, context switches and resident size
// over QLM_BENCH_SECONDS (default 20). Each case plays an MP3 or a FLAC of the same sound: decoding
// an MP3 costs the mpv command more than a FLAC, so the ratio of each format is its own.
//
// Counters: cpu_pct (of one core), mpv_pct, ratio (cpu / mpv), x_pct (the X server's CPU, which
// copies what the program draws to the screen), ratio_with_x ((cpu + x) / mpv; the mpv command
// draws nothing), cpu_ticks, x_ticks and mpv_ticks (clock ticks of the player, the X server and
// the mpv command, per 30 s), wakeups_per_s (context switches of all threads per second), rss_mib
// at the end, rss_idle_mib before the first click, and load (the machine's one-minute load average
// as the player's measurement starts). The label names the renderer the program chose.
// QLM_BENCH_PROGRAM_DIR measures another build; QLM_BENCH_SHOTS=<folder> saves a screenshot of
// each case; --benchmark_repetitions=3 alternates mpv and the player three times, with medians.
//
// A case that measured nothing fails the run (exit code 1): no ticks counted, the click played
// nothing, playback stopped, or the playing row's bars did not move on the screen where they
// should be in sight.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "audio_tools.h"
#include "bench_library.h"
#include "player_process.h"
#include "qt_benchmark_main.h"

namespace {

using namespace qlm::bench;

enum Screen { TrackList, NowPlaying, Paused, Covered };
enum Renderer { Chosen, OpenGl };
enum Format { Mp3, Flac };

int casesThatMeasuredNothing = 0;

void measuredNothing(benchmark::State& state, const char* why) {
  ++casesThatMeasuredNothing;
  state.SkipWithError(why);
}

int measuredSeconds() {
  const int s = qEnvironmentVariableIntValue("QLM_BENCH_SECONDS");
  return s > 0 ? s : 20;
}

constexpr const char* kLongTitle =
    "Song, a title far longer than the now-playing screen can show on one line";
constexpr const char* kLongAlbum =
    "An album whose name is long enough to scroll as well, beside the name of its artist";

// One sound for every case, stereo, long enough for the warm-up and the measurement, as an MP3 and
// as a FLAC. Its title and album are longer than the now-playing screen can show, so that both
// lines scroll as long real ones do.
const QString& songFile(Format format) {
  static QTemporaryDir dir;
  static const QString wav = [] {
    const QString file = dir.filePath("song.wav");
    const QString seconds = QString::number(2 * measuredSeconds() + 40);
    runTool("sox",
            {"-r", "44100", "-n", "-c", "2", "-b", "16", file, "synth", seconds, "pinknoise", "vol", "0.3"});
    return file;
  }();
  static const QString mp3 = [] {
    runTool("lame",
            {"--quiet", "-b", "192", "--tt", kLongTitle, "--tl", kLongAlbum, wav, dir.filePath("song.mp3")});
    return dir.filePath("song.mp3");
  }();
  static const QString flac = [] {
    runTool("ffmpeg", {"-v", "error", "-i", wav, "-metadata", QStringLiteral("title=") + kLongTitle,
                       "-metadata", QStringLiteral("album=") + kLongAlbum, dir.filePath("song.flac")});
    return dir.filePath("song.flac");
  }();
  return format == Flac ? flac : mp3;
}

// The CPU of the mpv command playing `song` over the measured time, as a percentage of one core.
double mpvCpuPercent(const QString& song) {
  return 100 * mpvCpuSeconds({song}, 5000, measuredSeconds()) / measuredSeconds();
}

// The list is sorted by file name: one track gets a file of its own whose name comes first, and
// the long title and album in the library as well.
std::unique_ptr<QTemporaryDir> benchLibrary(int tracks, Format format) {
  const QString song = songFile(format);
  auto data = libraryWith(tracks, 4999, song);
  const QString firstFile = data->filePath("a first song." + QFileInfo(song).suffix());
  QFile::copy(song, firstFile);
  auto db = qlm::openAppRealm(data->filePath("roaming/com.tessaran/Quilmera"));
  db->write(QStringLiteral("bench first file"), [&] {
    auto first =
        qlm::track_queries::byId(db->connection(), QStringLiteral("00000000-0000-4000-8000-000000000000"));
    first->filePath = firstFile;
    first->title = QString::fromUtf8(kLongTitle);
    first->album = QString::fromUtf8(kLongAlbum);
    qlm::track_queries::update(db->connection(), *first);
  });
  return data;
}

QString rendererLabel(const QByteArray& log) {
  const int at = log.indexOf("renderer: ");
  return at < 0 ? QStringLiteral("renderer not logged")
                : QString::fromUtf8(log.mid(at, log.indexOf('\n', at) - at));
}

void saveScreenshot(const QString& display, const std::string& name) {
  const QString folder = qEnvironmentVariable("QLM_BENCH_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QProcess shot;
  shot.start("import", {"-display", display, "-window", "root",
                        QDir(folder).filePath(QString::fromStdString(name) + ".png")});
  shot.waitForFinished(20000);
}

// Where the player's window stands on the screen, as xdotool reports it ("X=..", "WIDTH=..").
int windowGeometry(const QString& display, const char* key) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  tool.setProcessEnvironment(env);
  tool.start("xdotool", {"search", "--onlyvisible", "--name", "Quilmera", "getwindowgeometry", "--shell"});
  tool.waitForFinished(10000);
  const QRegularExpression pattern(QStringLiteral("(^|\\n)%1=(\\d+)").arg(QLatin1String(key)));
  return pattern.match(QString::fromUtf8(tool.readAllStandardOutput())).captured(2).toInt();
}

// What the screen shows of the first track row, as a picture.
QByteArray firstRowOnScreen(const QString& display) {
  const QString strip = QStringLiteral("%1x40+%2+%3")
                            .arg(windowGeometry(display, "WIDTH"))
                            .arg(windowGeometry(display, "X"))
                            .arg(windowGeometry(display, "Y") + kFirstRowY - 20);
  QProcess shot;
  shot.start("import", {"-display", display, "-window", "root", "-crop", strip, "png:-"});
  shot.waitForFinished(20000);
  return shot.readAllStandardOutput();
}

// Whether the playing row's bars move on the screen: two pictures of its row a few steps apart differ.
bool playingRowMovesOnScreen(const QString& display) {
  const QByteArray before = firstRowOnScreen(display);
  idleFor(150);
  const QByteArray after = firstRowOnScreen(display);
  return !before.isEmpty() && before != after;
}

double loadAverage() {
  QFile load(QStringLiteral("/proc/loadavg"));
  return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).toDouble() : 0;
}

/// Clock ticks per 30 s, the unit the CPU figures of the peers are given in.
double ticksPer30s(double cpuPercent) { return cpuPercent / 100 * 30 * double(sysconf(_SC_CLK_TCK)); }

std::string caseName(Screen screen, Renderer renderer, Format format, int tracks) {
  static const char* screens[] = {"tracks", "now-playing", "paused", "covered"};
  return std::string(screens[screen]) + (renderer == OpenGl ? "-opengl-" : "-chosen-") +
         (format == Flac ? "flac-" : "mp3-") + std::to_string(tracks);
}

void PlayerCpu(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  const auto renderer = static_cast<Renderer>(state.range(1));
  const int tracks = int(state.range(2));
  const auto format = static_cast<Format>(state.range(3));
  const auto data = benchLibrary(tracks, format);
  for (auto _ : state) {
    const double mpvPercent = mpvCpuPercent(songFile(format));
    VirtualDisplay display;
    PlayerProcess player(display.name(), data->path(),
                         renderer == OpenGl ? QStringList{"QSG_RHI_BACKEND=opengl"} : QStringList{});
    idleFor(5000);  // the library loads, the first frames settle
    state.counters["rss_idle_mib"] = residentMiBOf(player.pid());
    clickInWindow(display.name(), kFirstRowX, kFirstRowY);
    idleFor(1000);
    if (screen == NowPlaying) clickInWindow(display.name(), kFirstRowX, kFirstRowY);
    if (!player.isPlaying()) return measuredNothing(state, "the click on the first row played nothing");
    if (screen == Paused) xdotool(display.name(), {"key", "space"});
    std::optional<CoveringWindow> cover;
    if (screen == Covered) cover.emplace(display.name());
    idleFor(4000);
    if (screen == TrackList && !playingRowMovesOnScreen(display.name()))
      return measuredNothing(state, "the playing row's bars do not move on the screen");
    saveScreenshot(display.name(), caseName(screen, renderer, format, tracks));
    state.counters["load"] = loadAverage();
    const double cpuBefore = cpuSecondsOf(player.pid());
    const double serverBefore = cpuSecondsOf(display.pid());
    const auto switchesBefore = contextSwitchesOf(player.pid());
    idleFor(measuredSeconds() * 1000);
    const double cpuPercent = 100 * (cpuSecondsOf(player.pid()) - cpuBefore) / measuredSeconds();
    const double serverPercent = 100 * (cpuSecondsOf(display.pid()) - serverBefore) / measuredSeconds();
    if (player.isPlaying() != (screen != Paused))
      return measuredNothing(state,
                             screen == Paused ? "Space did not pause" : "playback stopped while measured");
    // A paused player may well spend no tick at all; a playing one and the mpv command always do.
    if (mpvPercent <= 0 || (cpuPercent <= 0 && screen != Paused))
      return measuredNothing(state, "no CPU ticks counted for the player or the mpv command");
    state.counters["cpu_pct"] = cpuPercent;
    state.counters["mpv_pct"] = mpvPercent;
    state.counters["ratio"] = cpuPercent / mpvPercent;
    state.counters["x_pct"] = serverPercent;
    state.counters["ratio_with_x"] = (cpuPercent + serverPercent) / mpvPercent;
    state.counters["cpu_ticks"] = ticksPer30s(cpuPercent);
    state.counters["x_ticks"] = ticksPer30s(serverPercent);
    state.counters["mpv_ticks"] = ticksPer30s(mpvPercent);
    state.counters["wakeups_per_s"] =
        double(switchesBetween(switchesBefore, contextSwitchesOf(player.pid()))) / measuredSeconds();
    state.counters["rss_mib"] = residentMiBOf(player.pid());
    state.SetLabel(rendererLabel(player.output()).toStdString());
  }
}

// The frames the window logs, one line each, with the region repainted and handed to the X
// server: the software renderer's ("render QRegion(...)" and its timings) and those that the
// bars' steps paint alone ("painted alone QRegion(...)"). A region is a single rectangle
// "QRegion(x,y wxh)" or several, "QRegion(size=n, bounds=(..) - [(x,y wxh), ..])".
struct RenderedFrames {
  int frames = 0;
  double pixels = 0;
  double largest = 0;
};

RenderedFrames renderedFrames(const QByteArray& log) {
  static const QRegularExpression frame(
      QStringLiteral("(?:softwarecontext\\.renderer: render|qlm\\.frames: painted alone) "
                     "QRegion\\((.*)\\)[ \\d]*$"),
      QRegularExpression::MultilineOption);
  static const QRegularExpression rect(QStringLiteral("(\\d+),(\\d+) (\\d+)x(\\d+)"));
  RenderedFrames seen;
  for (auto line = frame.globalMatch(QString::fromUtf8(log)); line.hasNext();) {
    const QString region = line.next().captured(1);
    const qsizetype listed = region.indexOf(QStringLiteral(" - ["));
    double pixels = 0;
    for (auto r = rect.globalMatch(listed < 0 ? region : region.mid(listed)); r.hasNext();) {
      const auto match = r.next();
      pixels += match.captured(3).toDouble() * match.captured(4).toDouble();
    }
    ++seen.frames;
    seen.pixels += pixels;
    seen.largest = std::max(seen.largest, pixels);
  }
  return seen;
}

void collectOutput(PlayerProcess& player, int ms) {
  const QDeadlineTimer end(ms);
  while (!end.hasExpired()) player.collectOutputFor(int(std::max<qint64>(1, end.remainingTime())));
}

// What the window draws while the playing row is in sight, apart from the CPU (the renderer's log
// of every frame would cost CPU of its own): frames_per_s rendered and damaged_px_per_frame, the
// pixels each repainted and handed to the X server on average (the bars' square is 24 x 24),
// largest_damage_px of any one frame, and frames_at_start, the frames drawn in the 5 s from the
// start to the click (a window that draws while nothing changes shows there). Only the software
// renderer logs its frames; under another, or when nothing was logged, the case fails.
void FramesWhilePlaying(benchmark::State& state) {
  const auto format = static_cast<Format>(state.range(0));
  const auto data = benchLibrary(70, format);
  for (auto _ : state) {
    VirtualDisplay display;
    PlayerProcess player(display.name(), data->path(),
                         {"QT_LOGGING_RULES=qlm.host.info=true;qlm.engine.info=true;"
                          "qt.scenegraph.softwarecontext.renderer.debug=true;qlm.frames.debug=true"});
    // The log is read all along: a program whose output pipe is full stops at its next line.
    collectOutput(player, 5000);
    const RenderedFrames starting = renderedFrames(player.output());
    clickInWindow(display.name(), kFirstRowX, kFirstRowY);
    collectOutput(player, 5000);
    if (!player.isPlaying()) return measuredNothing(state, "the click on the first row played nothing");
    collectOutput(player, 1000);  // what the program printed so far is left out
    const qsizetype before = player.output().size();
    collectOutput(player, measuredSeconds() * 1000);
    const RenderedFrames seen = renderedFrames(player.output().mid(before));
    state.counters["frames_at_start"] = starting.frames;
    if (seen.frames == 0) return measuredNothing(state, "no frame logged (not the software renderer?)");
    state.counters["frames_per_s"] = double(seen.frames) / measuredSeconds();
    state.counters["damaged_px_per_frame"] = seen.pixels / seen.frames;
    state.counters["largest_damage_px"] = seen.largest;
    state.SetLabel(rendererLabel(player.output()).toStdString());
  }
}

void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"screen", "opengl", "tracks", "flac"});
  for (const Format format : {Flac, Mp3}) {
    b->Args({TrackList, Chosen, 70, format});
    b->Args({Covered, Chosen, 70, format});
  }
  b->Args({TrackList, OpenGl, 70, Mp3});
  b->Args({NowPlaying, Chosen, 70, Mp3});
  b->Args({NowPlaying, OpenGl, 70, Mp3});
  b->Args({Paused, Chosen, 70, Mp3});
  b->Args({Covered, OpenGl, 70, Mp3});
  b->Args({TrackList, Chosen, 100000, Mp3});
}

}  // namespace

BENCHMARK(PlayerCpu)->Apply(cases)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(FramesWhilePlaying)->ArgName("flac")->Arg(Flac)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  const int status = qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv);
  if (casesThatMeasuredNothing == 0) return status;
  std::fprintf(stderr, "bench_cpu_while_playing: %d case(s) measured nothing\n", casesThatMeasuredNothing);
  return 1;
}
