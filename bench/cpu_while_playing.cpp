// The whole player's CPU while it plays, against the mpv command playing the same file in the same
// run. The real program runs under an Xvfb of its own with a generated library; the benchmark
// clicks the first track row (it plays), optionally clicks it again (the now-playing screen),
// presses Space (paused) or covers the whole screen with another program's window, waits 5 s, then reads the
// process's CPU time, context switches and resident size over QLM_BENCH_SECONDS (default 20).
//
// Counters: cpu_pct (of one core), mpv_pct, ratio (cpu / mpv), x_pct (the X server's CPU, which
// copies what the program draws to the screen), ratio_with_x ((cpu + x) / mpv; the mpv command
// draws nothing), wakeups_per_s (context switches of all threads per second), rss_mib at the end, and
// rss_idle_mib before the first click. The label names the renderer the program chose. QLM_BENCH_PROGRAM_DIR
// measures another build; QLM_BENCH_SHOTS=<folder> saves a screenshot of each case.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "audio_tools.h"
#include "bench_library.h"
#include "player_process.h"
#include "qt_benchmark_main.h"

namespace {

using namespace qlm::bench;

enum Screen { TrackList, NowPlaying, Paused, Covered };
enum Renderer { Chosen, OpenGl };

int measuredSeconds() {
  const int s = qEnvironmentVariableIntValue("QLM_BENCH_SECONDS");
  return s > 0 ? s : 20;
}

constexpr const char* kLongTitle =
    "Song, a title far longer than the now-playing screen can show on one line";
constexpr const char* kLongAlbum =
    "An album whose name is long enough to scroll as well, beside the name of its artist";

// One song for every case: MP3, stereo, long enough for the warm-up and the measurement. Its
// title and album are longer than the now-playing screen can show, so that both lines scroll as
// long real ones do.
const QString& songFile() {
  static QTemporaryDir dir;
  static const QString mp3 = [] {
    const QString wav = dir.filePath("song.wav");
    const QString seconds = QString::number(measuredSeconds() + 40);
    runTool("sox",
            {"-r", "44100", "-n", "-c", "2", "-b", "16", wav, "synth", seconds, "pinknoise", "vol", "0.3"});
    runTool("lame",
            {"--quiet", "-b", "192", "--tt", kLongTitle, "--tl", kLongAlbum, wav, dir.filePath("song.mp3")});
    return dir.filePath("song.mp3");
  }();
  return mp3;
}

// The mpv command playing the same file, measured the same way; once per run.
double mpvCpuPercent() {
  static const double percent =
      100 * mpvCpuSeconds({songFile()}, 5000, measuredSeconds()) / measuredSeconds();
  return percent;
}

// The list is sorted by file name: one track gets a file of its own whose name comes first, and
// the long title and album in the library as well.
std::unique_ptr<QTemporaryDir> benchLibrary(int tracks) {
  auto data = libraryWith(tracks, 4999, songFile());
  const QString firstFile = data->filePath("a first song.mp3");
  QFile::copy(songFile(), firstFile);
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

std::string caseName(Screen screen, Renderer renderer, int tracks) {
  static const char* screens[] = {"tracks", "now-playing", "paused", "covered"};
  return std::string(screens[screen]) + (renderer == OpenGl ? "-opengl-" : "-chosen-") +
         std::to_string(tracks);
}

void PlayerCpu(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  const auto renderer = static_cast<Renderer>(state.range(1));
  const int tracks = int(state.range(2));
  const auto data = benchLibrary(tracks);
  const double mpvPercent = mpvCpuPercent();
  for (auto _ : state) {
    VirtualDisplay display;
    PlayerProcess player(display.name(), data->path(),
                         renderer == OpenGl ? QStringList{"QSG_RHI_BACKEND=opengl"} : QStringList{});
    idleFor(5000);  // the library loads, the first frames settle
    state.counters["rss_idle_mib"] = residentMiBOf(player.pid());
    clickInWindow(display.name(), kFirstRowX, kFirstRowY);
    idleFor(1000);
    if (screen == NowPlaying) clickInWindow(display.name(), kFirstRowX, kFirstRowY);
    if (!player.isPlaying()) return state.SkipWithError("the click on the first row played nothing");
    if (screen == Paused) xdotool(display.name(), {"key", "space"});
    std::optional<CoveringWindow> cover;
    if (screen == Covered) cover.emplace(display.name());
    idleFor(4000);
    saveScreenshot(display.name(), caseName(screen, renderer, tracks));
    const double cpuBefore = cpuSecondsOf(player.pid());
    const double serverBefore = cpuSecondsOf(display.pid());
    const auto switchesBefore = contextSwitchesOf(player.pid());
    idleFor(measuredSeconds() * 1000);
    const double cpuPercent = 100 * (cpuSecondsOf(player.pid()) - cpuBefore) / measuredSeconds();
    const double serverPercent = 100 * (cpuSecondsOf(display.pid()) - serverBefore) / measuredSeconds();
    if (player.isPlaying() != (screen != Paused))
      return state.SkipWithError(screen == Paused ? "Space did not pause"
                                                  : "playback stopped while measured");
    state.counters["cpu_pct"] = cpuPercent;
    state.counters["mpv_pct"] = mpvPercent;
    state.counters["ratio"] = mpvPercent > 0 ? cpuPercent / mpvPercent : 0;
    state.counters["x_pct"] = serverPercent;
    state.counters["ratio_with_x"] = mpvPercent > 0 ? (cpuPercent + serverPercent) / mpvPercent : 0;
    state.counters["wakeups_per_s"] =
        double(switchesBetween(switchesBefore, contextSwitchesOf(player.pid()))) / measuredSeconds();
    state.counters["rss_mib"] = residentMiBOf(player.pid());
    state.SetLabel(rendererLabel(player.output()).toStdString());
  }
}

void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"screen", "opengl", "tracks"});
  b->Args({TrackList, Chosen, 70});
  b->Args({TrackList, OpenGl, 70});
  b->Args({NowPlaying, Chosen, 70});
  b->Args({NowPlaying, OpenGl, 70});
  b->Args({Paused, Chosen, 70});
  b->Args({Covered, Chosen, 70});
  b->Args({Covered, OpenGl, 70});
  b->Args({TrackList, Chosen, 100000});
}

}  // namespace

BENCHMARK(PlayerCpu)->Apply(cases)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
