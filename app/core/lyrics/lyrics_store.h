#pragma once
// The lyrics store: one small JSON record per track in the folder "lyrics" of the support folder.
// Opened once at start-up, before the provider container exists, and kept until the process ends;
// the lyrics service and the backup read it through the fixed lyricsStoreProvider.
//
// UI thread only.

#include <QString>
#include <memory>

#include "core/di/provider.h"

namespace qlm {

class LyricsStore {
 public:
  static constexpr const char* kFolderName = "lyrics";

  explicit LyricsStore(QString directory) : directory_(std::move(directory)) {}

  /// Creates "lyrics" in `supportDir` (with missing parents) and returns the store over it.
  /// Throws FileError when the folder cannot be created.
  static std::shared_ptr<LyricsStore> open(const QString& supportDir);

  /// The folder that holds the record files.
  const QString& directory() const { return directory_; }

 private:
  QString directory_;
};

inline const Provider<LyricsStore> lyricsStoreProvider{"lyricsStoreProvider"};

}  // namespace qlm
