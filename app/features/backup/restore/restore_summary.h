#pragma once
// What a restore did: the tracks it wrote and the tracks the library held before. Both are 0 when
// the backup held no usable track and nothing was changed.

#include <QtGlobal>

namespace qlm {

struct RestoreSummary {
  qint64 restoredTracks = 0;
  qint64 previousTracks = 0;
  bool operator==(const RestoreSummary&) const = default;
};

}  // namespace qlm
