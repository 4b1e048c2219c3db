#pragma once
// How deleting tracks forgets their lyrics: the lyrics service's purge, awaited after playback and
// the duration prober have let go of the tracks and before their files are deleted. Until the
// lyrics service is part of the program there are no lyrics records to forget, and the default
// purge does nothing; the lyrics service replaces this provider's value with its own.

#include <QCoro/QCoroTask>
#include <QStringList>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class LyricsPurge {
 public:
  virtual ~LyricsPurge() = default;
  /// Forgets the lyrics of the tracks; fails with the file error of a record it cannot delete.
  virtual Task<void> purge(QStringList trackIds) {
    Q_UNUSED(trackIds);
    co_return;
  }
};

inline const Provider<LyricsPurge> lyricsPurgeProvider{
    "lyricsPurgeProvider", [](ProviderContainer&) { return std::make_shared<LyricsPurge>(); }};

}  // namespace qlm
