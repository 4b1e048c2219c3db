#pragma once
// The list playback of a screen under test: plays nothing and reports the current item it is given.

#include "features/library/track_list/list_playback.h"

namespace qlm::test {

class StillPlayback : public ListPlayback {
 public:
  QString current;
  QString currentItemId() const override { return current; }
  bool isPlaying() const override { return false; }
  qlm::Task<bool> playContext(TrackList, int, bool) override { co_return false; }
};

}  // namespace qlm::test
