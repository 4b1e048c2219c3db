#pragma once
// A running phone link for benchmarks: the real controller over a throw-away library with the
// library's real import (storeAndImport, moving the received songs into the song store), its
// server on a loopback port the system picks, and the invitation's key; plus a phone that said
// hello (curl). Header only: every bench/*.cpp is a binary of its own.

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "bench_library.h"
#include "core/db/track_repository.h"
#include "core/storage/app_folders.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/utils/clock.h"
#include "features/import/phone_link/phone_link_controller.h"
#include "features/import/phone_link/transfer_log.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/scan_service.h"
#include "shared/notices/notice_service.h"

namespace qlm::bench {

/// Runs `program` while this process's event loop goes on serving; true when it exited with 0.
inline bool runServing(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  process.start(program, args);
  if (!process.waitForStarted()) return false;
  loop.exec();
  if (out) *out = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

/// Lets the event loop serve for `ms` milliseconds.
inline void serveFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

/// The data folders under `dir`, set as this process's APPDATA and LOCALAPPDATA.
inline AppFolders foldersIn(const QTemporaryDir& dir) {
  qputenv("APPDATA", dir.filePath("roaming").toUtf8());
  qputenv("LOCALAPPDATA", dir.filePath("local").toUtf8());
  return AppFolders::fromEnvironment();
}

struct PhoneLinkRig {
  std::unique_ptr<QTemporaryDir> dir;
  AppFolders folders;
  std::shared_ptr<LibraryDatabase> db;
  std::shared_ptr<AppStorage> storage;
  std::shared_ptr<ArtworkStore> artwork;
  NoticeService notices;
  std::unique_ptr<TrackRepository> tracks;
  SystemClock clock;
  std::unique_ptr<DurationProber> prober;
  Analytics analytics{TelemetryConfig{}};
  std::unique_ptr<ScanService> scan;
  CurrentTransferLog log;
  std::unique_ptr<PhoneLinkController> controller;
  int owner = 0;

  /// A library of `libraryTracks` generated tracks and a link waiting for its phone. `fillInbox`,
  /// when given, is called with the link's inbox before the link starts: what it leaves there is
  /// what an earlier run received and did not import.
  explicit PhoneLinkRig(int libraryTracks, const std::function<void(const QString& inbox)>& fillInbox = {})
      : dir(libraryWith(libraryTracks)), folders(foldersIn(*dir)) {
    db = openAppRealm(folders.supportDir());
    storage = AppStorage::open(folders);
    artwork = QCoro::waitFor(ArtworkStore::open(folders.supportDir() + "/artwork"));
    tracks = std::make_unique<TrackRepository>(*db);
    prober = std::make_unique<DurationProber>(*tracks, clock,
                                              [this](const QString& p) { return storage->resolve(p); });
    scan = std::make_unique<ScanService>(*storage, *db, *artwork, notices, *prober, analytics);
    PhoneLinkServerSettings settings;
    settings.http.address = QHostAddress(QHostAddress::LocalHost);
    settings.http.port = 0;
    controller = std::make_unique<PhoneLinkController>(
        PhoneLinkDeps{*db, *tracks, *storage, *artwork, notices, clock, log, analytics,
                      [this](QStringList paths) {
                        return scan->storeAndImport(std::move(paths), QStringLiteral("phone_link"), true);
                      },
                      [] { return QStringList{QStringLiteral("127.0.0.1")}; },
                      [] { return QStringLiteral("bench"); }, settings});
    if (fillInbox) fillInbox(storage->incoming(QStringLiteral("phone-link")));
    QCoro::waitFor(controller->start(&owner, {}));
  }
  ~PhoneLinkRig() {
    QCoro::waitFor(controller->stop(&owner));
    QCoro::waitFor(prober->close());
  }

  quint16 port() const { return *controller->server()->port(); }
  QString key() const { return controller->state().qrText->section("&key=", 1).section('&', 0, 0); }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
  }
  bool hello() {
    return runServing("curl", {"-sS", "-f", "-o", "/dev/null", "-H", "X-QLM-Key: " + key(),
                               url("/v1/hello?device=bench&platform=android")});
  }
  /// From the track cache: a live list of every track would be sorted anew at each call, a cost of
  /// the measurement that the library itself never pays.
  int libraryCount() const { return db->trackCache().size(); }
};

}  // namespace qlm::bench
