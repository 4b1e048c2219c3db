// A second start with 50 files, from its exec to the first instance's "open" handler, against a
// bare start of the host program that exits at once, in one run. The first instance is this
// process: the host's window, its instance server and the open-files channel on the engine, as
// the real program has them. Each iteration starts the bare program and the second start once
// each; "ratio" is the second start's time over the bare start's.

#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <optional>

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "host/host_window.h"
#include "host/instance_server.h"
#include "host/single_instance.h"
#include "qt_benchmark_main.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `program` with `arguments`; the child's pid, or -1.
pid_t spawn(const QByteArray& program, const QList<QByteArray>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.constData())};
  for (const QByteArray& a : arguments) argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_SecondStartWith50Files(benchmark::State& state) {
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qlm::host::InstanceCheck first = qlm::host::ensureSingleInstance({}, "/");
  if (first.role != qlm::host::InstanceCheck::Role::first || !first.place) {
    state.SkipWithError("could not become the first instance");
    return;
  }
  qlm::Engine engine;
  qlm::host::HostWindow window(engine);
  window.open();
  qlm::host::InstanceServer server;
  QObject::connect(&server, &qlm::host::InstanceServer::filesForwarded, &engine,
                   [&window](const QList<QByteArray>& paths) { window.handleForwardedFiles(paths); });
  server.listen(first.place->socketPath);
  std::optional<Clock::time_point> opened;
  int received = 0;
  qlm::MethodChannel(engine.messenger(), "qlm/open_files")
      .setMethodCallHandler([&](const qlm::MethodCall& call, qlm::MethodResult result) {
        opened = Clock::now();
        received = int(call.arguments.toList().size());
        result.success();
      });

  const QByteArray bin = QCoreApplication::applicationDirPath().toUtf8();
  QList<QByteArray> files;
  for (int i = 0; i < 50; ++i)
    files.append("/home/user/Music/Album " + QByteArray::number(i / 10) + "/" + QByteArray::number(i) +
                 " - Some Song Title.mp3");
  double bareSeconds = 0, secondSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point bareStart = Clock::now();
    if (waitFor(spawn(bin + "/host_bare_start", {})) != 0) {
      state.SkipWithError("the bare start failed");
      return;
    }
    bareSeconds += std::chrono::duration<double>(Clock::now() - bareStart).count();

    opened.reset();
    const Clock::time_point start = Clock::now();
    const pid_t second = spawn(bin + "/quilmera", files);
    const Clock::time_point deadline = start + std::chrono::seconds(10);
    while (!opened && Clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (!opened || received != 50 || waitFor(second) != 0) {
      state.SkipWithError("the files did not reach the open handler");
      return;
    }
    const double seconds = std::chrono::duration<double>(*opened - start).count();
    secondSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000 / double(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(secondSeconds / bareSeconds);
}
BENCHMARK(BM_SecondStartWith50Files)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "qlm.host.info=false");
  return qlm::bench::runBenchmarksIn<QApplication>(argc, argv);
}
