// quilmera: the process entry. Applies the single-instance rule before anything else, then starts
// the engine with the application library beside the executable and runs the event loop until
// the application ends it.

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

#include "engine/data_folders.h"
#include "engine/engine.h"
#include "engine/scene_graph_backend.h"
#include "host/command_line.h"
#include "host/hang_watchdog.h"
#include "host/host_log.h"
#include "host/host_window.h"
#include "host/instance_server.h"
#include "host/single_instance.h"
#include "host/zeroed_blocks.h"

namespace {

QByteArray workingDirectory() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray();
}

// A second start: its files reached the first instance (0), or they did not and the user hears
// why (1).
int endSecondStart(const qlm::host::InstanceCheck& check, const QList<QByteArray>& arguments) {
  using Role = qlm::host::InstanceCheck::Role;
  if (check.role == Role::forwarded) return 0;
  if (check.role == Role::libraryInUse)
    std::fprintf(stderr, "quilmera: %s.\n", check.error.c_str());
  else
    std::fprintf(stderr, "quilmera: Quilmera is already running, but %s.\n", check.error.c_str());
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "quilmera: its window was not brought to the front.\n");
  } else {
    std::fprintf(stderr, "quilmera: these files were not opened:\n");
    for (const QByteArray& path : arguments) std::fprintf(stderr, "  %s\n", path.constData());
  }
  return 1;
}

// The application's data folders, which one player at a time may use.
QList<QByteArray> dataFolders() {
  const qlm::DataFolders folders = qlm::dataFoldersFor(QProcessEnvironment::systemEnvironment());
  QList<QByteArray> paths{QFile::encodeName(folders.support)};
  if (folders.local != folders.support) paths.append(QFile::encodeName(folders.local));
  return paths;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Blocks from 1 MiB up (the lists of a large library: sorted orders, queues, their copies for a
  // worker) are mapped apart and given back when freed. glibc's default raises this threshold to
  // the largest block freed so far, after which every transient copy of a long list stays resident
  // in the heap: 45 MB more while 100 000 tracks play. A block mapped afresh costs a page fault for
  // each page written: libmpv's 10 MiB probe buffer, zero-filled for every file it opens, cost
  // about 2 600 faults (7 to 10 ms) per change of song until the host took over libavutil's
  // zeroing, which leaves the pages of a large block unwritten (host/zeroed_blocks.h).
  // Measured against that cost and rejected, as the price is paid for as long as the player runs:
  // - A threshold above the buffer (16 MiB, with a trim threshold to match) keeps 30 to 37 MB more
  //   resident while 100 000 tracks play. Handing freed memory back with malloc_trim does not
  //   change that trade: libmpv's opener threads are handed the heaps in turn, and each heap keeps
  //   a freed buffer at its top, which malloc_trim leaves in place. Even with a trim every 5 s the
  //   player held 27 MB more at 10 000 tracks after 30 changes of song, for 5 ms less a change.
  // - Fewer heaps: with a single heap (and the 16 MiB threshold) the openers share one buffer, 9 ms
  //   and 2 400 faults less a change, but 17 MiB more at 10 000 tracks, 7 MiB more at 100 000, and
  //   a 100 000-track list shows 1.6 times as late, its readers waiting for the heap. With two: 9 ms
  //   less for 9 and 22 MiB more, 1.4 times as late. In the main heap malloc_trim does reach the
  //   buffer, which is then mapped afresh: trimmed every 5 s it saved only 4 ms a change.
  // - Transparent huge pages for the mapped blocks (GLIBC_TUNABLES=glibc.malloc.hugetlb=1, the
  //   system's mode being "madvise"): 4.6 times fewer faults, but the opener threads took 6.7 ms
  //   more a change (16.7 ms against 10), the kernel clearing each fresh 2 MiB page, and the heaps,
  //   on huge pages too, held 3 MiB more at 10 000 tracks.
  mallopt(M_MMAP_THRESHOLD, int(qlm::host::kMappedBlockBytes));
  // Four heaps shared by all threads instead of up to eight per core: a worker that once built a
  // long list (the library's readers, the sorting and search workers, the preference writer)
  // otherwise keeps a heap of its own whose freed small blocks stay resident. Two heaps would save
  // a little more, but the eight readers of a large library would wait for each other: its load
  // took 2.5 times as long and the first frame came 50% later. With four the load, on the
  // readers, takes 1.4 times as long and the first frame comes as early.
  mallopt(M_ARENA_MAX, 4);
  // The renderer's question to the OpenGL driver, asked by the player in a run of its own.
  if (qlm::isOpenGlProbeRun(argc, argv)) return qlm::runOpenGlProbe(argc, argv);
  const QList<QByteArray> arguments = qlm::host::collectCommandLineArguments(argc, argv);
  // Before Qt and long before the application touches its data folders: a second player on the
  // same library, of this session or another, would record its songs twice and delete the first
  // one's copies in progress.
  qlm::host::InstanceCheck instance =
      qlm::host::ensureSingleInstance(arguments, workingDirectory(), {}, dataFolders());
  if (instance.role != qlm::host::InstanceCheck::Role::first) return endSecondStart(instance, arguments);

  QApplication application(argc, argv);
  // The names that place the application's data folders, and the version the application reports.
  QCoreApplication::setOrganizationName(QStringLiteral("com.tessaran"));
  QCoreApplication::setApplicationName(QStringLiteral("Quilmera"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QLM_VERSION "+" QLM_BUILD_NUMBER));
  if (!instance.error.empty()) {
    qCWarning(hostLog).noquote() << "single instance: not fully applied:"
                                 << QString::fromStdString(instance.error);
  }

  qlm::selectSceneGraphBackend();
  qlm::Engine engine;
  qlm::host::HostWindow window(engine);
  window.open();
  qlm::host::InstanceServer instanceServer;
  QObject::connect(&instanceServer, &qlm::host::InstanceServer::filesForwarded, &engine,
                   [&window](const QList<QByteArray>& paths) { window.handleForwardedFiles(paths); });
  if (instance.place) instanceServer.listen(instance.place->socketPath);
  try {
    engine.runApp(arguments);
  } catch (const qlm::EngineError& e) {
    qCCritical(hostLog) << e.what();
    return 1;
  }
  const int code = QApplication::exec();
  qlm::host::stopHangWatchdog();
  return code;
}
