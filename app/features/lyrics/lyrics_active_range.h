#pragma once
// The lines of the synced lyrics on show that are active at the playback position, looked up a
// little ahead (0.15 s) so that a line lights just before it is sung. Recomputed on every
// position update by a bisection; watchers hear only of changes of the range. UI thread.

#include <QObject>
#include <functional>
#include <optional>

#include "core/lyrics/parsed_lyrics.h"

namespace qlm {

class LyricsController;

class LyricsActiveRange : public QObject {
  Q_OBJECT
 public:
  static constexpr double kLeadSec = 0.15;

  /// `positionMs` gives the playback position (0 while none is known). Follows the controller's
  /// state by itself; the owner calls update() on every position change.
  LyricsActiveRange(LyricsController& controller, std::function<qint64()> positionMs);

  /// The first and last active line; none unless synced lyrics show and one has begun.
  const std::optional<LyricRange>& range() const { return range_; }
  void update();

 signals:
  void rangeChanged();

 private:
  LyricsController& controller_;
  std::function<qint64()> positionMs_;
  std::optional<LyricRange> range_;
};

}  // namespace qlm
