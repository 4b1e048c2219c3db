#pragma once
// Cover images, stored once each in the "artwork" folder under the SHA-1 digest of their bytes
// (40 lower-case hex digits + ".img"), so that all tracks of an album share one file. A track
// names its image by that id in `Track::artworkId`; the empty id is no image.
//
// Opened once by start-up and handed to the provider container; never closed. `open` and `put`
// are called on the UI thread: they do their file work on a worker and resume on the caller's
// thread, one put at a time. `pathFor`, `fileFor`, `idOf` and `isValidId` may be called from any
// thread (QML's image provider asks for files from its own): they read only the folder, which is
// fixed at construction, and `fileFor` checks the disk at once.

#include <QCoro/QCoroTask>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class ArtworkStore {
 public:
  explicit ArtworkStore(QString folder);
  ~ArtworkStore();

  /// Creates `folder` when needed, deletes leftover ".part" files in it and returns the store.
  static Task<std::shared_ptr<ArtworkStore>> open(QString folder);

  /// Stores `bytes` unless the same image is already there; returns its id, or the empty text
  /// when the file system failed (no ".part" file is left behind).
  Task<QString> put(QByteArray bytes);

  /// The image file of `id`, whether or not it exists; empty for anything but a well-formed id,
  /// so that an id read from outside can never name a path beyond the folder.
  QString pathFor(const QString& id) const;
  /// The image file of `id` when the id is not empty and the file exists.
  std::optional<QString> fileFor(const QString& id) const;

  static QString idOf(const QByteArray& bytes);
  static bool isValidId(const QString& id);
  const QString& folder() const { return folder_; }

 private:
  QString folder_;
  QThreadPool writer_;  // one thread: puts never race on the same ".part" file
};

inline const Provider<ArtworkStore> artworkStoreProvider{"artworkStoreProvider"};

}  // namespace qlm
