#pragma once
// The lyrics of the current queue item, as the lyrics panel and the lyrics dialogs see them, and
// the user's lyrics actions. The controller follows the play queue: a change of the current item,
// or the panel becoming visible, reloads (a 150 ms pause first, so that skipping quickly through
// the queue resolves only where the user stops), and the resolution becomes one of seven panel
// states. It starts online searches (on its own only when "lyrics_auto_search" is on), loads the
// versions to choose from, and saves typed text, chosen versions and timing offsets.
//
// A generation counter, raised by every reload, drops answers that arrive for a track that is no
// longer current. Failures never leave the controller: searches end in the failed state or a
// notice, saves in the notice "Couldn't save lyrics."; only searchWith hands its failure to the
// dialog that asked, as a LyricsException.
//
// UI thread. Every collaborator must outlive the controller.

#include <QObject>
#include <functional>
#include <optional>

#include "core/lyrics/lyrics_resolution.h"
#include "core/lyrics/lyrics_search_query.h"
#include "core/playback/queue_controller.h"
#include "core/playback/track_file_resolver.h"
#include "core/utils/task.h"
#include "features/lyrics/lyrics_view_state.h"

namespace qlm {

class BoolPref;
class Clock;
class LyricsNotices;
class LyricsService;

struct LyricsControllerDeps {
  QueueController& queue;
  LyricsService& service;
  BoolPref& panelVisible;
  BoolPref& autoSearch;
  LyricsNotices& notices;
  Clock& clock;
  TrackFileResolver trackFile;
  /// The duration the playing engine reports for its file, 0 while it does not know it.
  std::function<qint64()> engineDurationMs;
};

class LyricsController : public QObject {
  Q_OBJECT
 public:
  /// The pause before a reload resolves, so that a quick run of track changes reads only the last.
  static constexpr qint64 kReloadPauseMs = 150;

  explicit LyricsController(LyricsControllerDeps deps);

  const LyricsViewState& state() const { return state_; }
  /// The current queue item, none when there is none.
  std::optional<QueueItem> currentItem() const { return deps_.queue.state().current(); }

  /// Searches LRCLIB for the current item with its tags and saved terms; nothing while a search
  /// runs. Found lyrics show; otherwise the previous lyrics stay with a notice, or the panel tells
  /// that nothing was found (or why the search failed).
  Task<> searchOnline();
  /// Loads the versions into `candidates` (an empty list when that fails).
  Task<> loadCandidates();
  /// Searches with the user's terms, which the track keeps; true when lyrics were found and show.
  /// When nothing was found the versions are loaded. Throws LyricsException.
  Task<bool> searchWith(LyricsSearchDetails details);
  /// The text as the user's lyrics, or a removal when it is blank. `trackId`, when given, must
  /// still be the current item's. True when saved.
  Task<bool> saveText(QString text, std::optional<QString> trackId = {});
  /// Marks the lyrics as removed by the user. True when saved.
  Task<bool> remove(std::optional<QString> trackId = {});
  /// Stores a chosen version. True when saved.
  Task<bool> useRecord(LrclibRecord record, std::optional<QString> trackId = {});
  /// Stores the timing offset (kept within ±30 s by the service). True when saved.
  Task<bool> setOffset(qint64 offsetMs);
  /// setOffset of the shown offset plus `deltaMs`.
  Task<bool> nudgeOffset(qint64 deltaMs);

  /// The terms to prefill the search dialog with: the saved ones, else the cleaned tag title (or
  /// file name) and the tag artist when it means something.
  Task<LyricsSearchDetails> initialSearchDetails();
  /// The current item's title, with " · " and its artist when the artist means something.
  QString taggedSummary() const;
  /// The current track's duration in seconds: the engine's, else the queue item's, else 0.
  double fileDurationSec() const;

 signals:
  void stateChanged();

 private:
  using Operation = std::function<Task<LyricsResolution>(const QueueItem& item)>;

  void startReload();
  Task<> reload();
  void show(const LyricsResolution& resolution, bool searchedOnline = false);
  void setState(LyricsViewState next);
  void setPanel(LyricsPanelState panel);
  void setCandidates(QList<LrclibRecord> candidates);
  /// Runs a saving operation for the current item; `trackId` as in saveText.
  Task<bool> saving(std::optional<QString> trackId, Operation operation);
  /// Where a search that did not end in lyrics returns to: the lyrics shown before it, with a
  /// notice, or `otherwise`.
  void endSearch(const LyricsPanelState& before, const QString& notice, LyricsPanelState otherwise);
  LyricsSearchQuery tagQuery(const QueueItem& item) const;
  QString fileOf(const QueueItem& item) const { return deps_.trackFile(item.filePath()); }

  LyricsControllerDeps deps_;
  LyricsViewState state_;
  quint64 generation_ = 0;
  std::optional<QString> followedId_;
};

}  // namespace qlm
