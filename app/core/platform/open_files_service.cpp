/*
 * Takes a list of paths from a channel message or a direct call to open, and turns it into playing
 * tracks. Both ways go through open, which queues the request on one chain; handle then filters
 * the paths, imports them, looks up their track records and plays what was found. The import, the
 * lookup and the player come in as functions, so the service itself knows neither the database nor
 * the controller.
 */
#include "core/platform/open_files_service.h"

#include <QFileInfo>

#include "core/audio/audio_file_types.h"
#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/platform/desktop_hooks.h"
#include "core/playback/playback_controller.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "engine/method_channel.h"

namespace qlm {
namespace {

// Answers the call once the request has been handled; a failure is answered and then logged.
Task<> answerWhenOpened(Task<> opening, MethodResult result) {
  // The caller gets its error answer first; rethrowing then lets runInBackground log the same
  // failure.
  try {
    co_await std::move(opening);
  } catch (const std::exception& e) {
    result.error(QStringLiteral("open_failed"), QString::fromUtf8(e.what()));
    throw;
  }
  result.success();
}

}  // namespace

OpenFilesService::OpenFilesService(OpenFilesParts parts) : parts_(std::move(parts)) {}

void OpenFilesService::listen(BinaryMessenger& messenger) {
  MethodChannel channel(messenger, QString::fromLatin1(kChannel));
  channel.resizeChannelBuffer(kChannelBuffer);
  // The handler holds a plain pointer to the service, which must live as long as messages can
  // arrive.
  channel.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
    // Another method or a wrong argument type is answered with an empty success, so the sender is
    // not left waiting.
    if (call.method != QLatin1String("open") || call.arguments.typeId() != QMetaType::QVariantList) {
      result.success();
      return;
    }
    QStringList paths;
    for (const QVariant& item : call.arguments.toList()) paths.append(item.toString());
    runInBackground(answerWhenOpened(open(std::move(paths)), result), lcOpenFiles,
                    QStringLiteral("open the forwarded files"));
  });
}

Task<> OpenFilesService::open(QStringList paths) {
  // The lambda is no coroutine itself: handle takes its own copy of the paths, so its frame does
  // not depend on the lambda's captures.
  return requests_.run<void>([this, paths = std::move(paths)]() -> Task<> { return handle(paths); });
}

QStringList OpenFilesService::openablePaths(const QStringList& paths) {
  QStringList kept;
  for (const QString& path : paths) {
    // The file check also drops a folder whose name ends like an audio file. A path given twice is
    // kept twice.
    if (isAudioFile(path) && QFileInfo(path).isFile()) kept.append(path);
  }
  return kept;
}

Task<> OpenFilesService::handle(QStringList paths) {
  if (paths.isEmpty()) co_return;
  const QStringList kept = openablePaths(paths);
  qCInfo(lcOpenFiles).noquote() << "open_files:" << kept.size() << "of" << paths.size()
                                << "paths are audio files";
  if (kept.isEmpty()) co_return;
  // One entry per kept path: of three paths with one folder and one missing file, one is imported
  // and the list has one entry.
  const QList<std::optional<QString>> stored =
      co_await parts_.storeAndImport(kept, QString::fromLatin1(kSource));
  QList<Track> tracks;
  for (const std::optional<QString>& storedPath : stored) {
    // A file that could not be stored or has no record is skipped; the others still play, in the
    // order given.
    if (!storedPath) continue;
    if (std::optional<Track> track = parts_.trackForStoredPath(*storedPath)) tracks.append(std::move(*track));
  }
  if (tracks.isEmpty()) co_return;
  static_cast<void>(co_await parts_.play(std::move(tracks)));
}

std::shared_ptr<OpenFilesService> makeOpenFilesService(ProviderContainer& c) {
  OpenFilesParts parts;
  parts.storeAndImport = c.read(desktopHooksProvider).storeAndImport;
  // The database is looked up now, but its connection is asked for at each request.
  parts.trackForStoredPath = [&db = c.read(realmProvider)](const QString& storedPath) {
    return track_queries::byFilePath(db.connection(), storedPath);
  };
  // The controller is read when tracks are ready to play, so the container must outlive the
  // service.
  parts.play = [&c](QList<Track> tracks) {
    return c.read(playbackControllerProvider).playContext(std::move(tracks), 0, false);
  };
  return std::make_shared<OpenFilesService>(std::move(parts));
}

}  // namespace qlm
