#pragma once
// Audio files opened from outside the window: the command line's files at start-up, and the files
// that a second start forwards to the first instance over the channel "qlm/open_files" (method
// "open" with a list of paths). Of each request it keeps the paths that are audio files (by their
// extension, in any case) and exist as files, imports them with the source "open_with", and plays
// the resulting tracks from the first one. Folders, other files and missing paths are dropped
// without a message. Requests are handled one after another, in the order they arrive; a failed
// request reaches its own caller only.
//
// UI thread only; one per process (openFilesProvider).

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/db/track.h"
#include "core/di/provider.h"
#include "core/utils/operation_chain.h"
#include "core/utils/task.h"

namespace qlm {

class BinaryMessenger;

struct OpenFilesParts {
  /// The library's import entry (paths, source tag) → each path's stored path or none.
  std::function<Task<QList<std::optional<QString>>>(QStringList paths, QString source)> storeAndImport;
  /// The track recorded for a stored path, if any.
  std::function<std::optional<Track>(const QString& storedPath)> trackForStoredPath;
  /// Plays the tracks from the first one, not shuffled.
  std::function<Task<bool>(QList<Track> tracks)> play;
};

class OpenFilesService : public QObject {
  Q_OBJECT
 public:
  static constexpr char kChannel[] = "qlm/open_files";
  static constexpr int kChannelBuffer = 64;
  static constexpr char kSource[] = "open_with";

  explicit OpenFilesService(OpenFilesParts parts);

  /// Sets the channel's buffer to 64 messages, then installs the handler, so that messages sent
  /// before it reach it in order.
  void listen(BinaryMessenger& messenger);
  /// Queues one request behind the earlier ones; completes when it has been handled.
  Task<> open(QStringList paths);

  /// The paths of `paths` that are audio files and exist as files, in order.
  static QStringList openablePaths(const QStringList& paths);

 private:
  Task<> handle(QStringList paths);

  OpenFilesParts parts_;
  OperationChain requests_;
};

/// Wired to the library's import, the database and the playback controller.
std::shared_ptr<OpenFilesService> makeOpenFilesService(ProviderContainer& container);

inline const Provider<OpenFilesService> openFilesProvider{"openFilesProvider", makeOpenFilesService};

}  // namespace qlm
