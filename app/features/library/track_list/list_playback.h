#pragma once
// What track lists need of playback: the id of the queue's current item and playing a sorted list
// from one of its tracks. Playback provides the one value; tests give a stand-in.

#include <qcoro/qcorotask.h>
#include <QObject>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/library/track_sorting.h"

namespace qlm {

class ListPlayback : public QObject {
  Q_OBJECT

 public:
  /// The track id of the queue's current item; empty when there is none.
  virtual QString currentItemId() const = 0;
  /// Whether the engine plays now.
  virtual bool isPlaying() const = 0;
  /// Plays `tracks` from `startIndex`; true when playback started.
  virtual Task<bool> playContext(TrackList tracks, int startIndex, bool shuffled) = 0;

 signals:
  void currentItemChanged();
  void playingChanged();
};

std::shared_ptr<ListPlayback> makeListPlayback(ProviderContainer& c);
inline const Provider<ListPlayback> listPlaybackProvider{"listPlaybackProvider", makeListPlayback};

}  // namespace qlm
