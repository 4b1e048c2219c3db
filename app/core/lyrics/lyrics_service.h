#pragma once
// The lyrics service decides which lyrics a track has and carries out every change to them. A
// track's lyrics come from its record in the lyrics store, else from its file's tag, else none;
// LRCLIB is asked only when a search is started. It is the only writer of lyrics records besides
// the restore, and the library's track deletion calls `purge`.
//
// It keeps, for the life of the process, the resolution of every track it has resolved (so each
// file's tag is read at most once) and the tracks an online search has found nothing for since
// their record was last saved. Nothing of that is stored.
//
// UI thread. Failures: LRCLIB failures (LyricsException, LrclibTransportError) of searchOnline
// and candidates reach the caller before anything is written or marked; a failed record write
// (FileError) reaches the caller and leaves record, cache and marks as they were.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "core/lyrics/lrclib_record.h"
#include "core/lyrics/lyrics_resolution.h"
#include "core/lyrics/lyrics_search_query.h"
#include "core/lyrics/stored_lyrics.h"
#include "core/utils/task.h"

namespace qlm {

class Clock;
class LrclibClient;
class LyricsStore;

/// Reads a file's lyrics tag on a worker: the text, or none. Never fails.
using EmbeddedLyricsReader = std::function<Task<std::optional<QString>>(QString path)>;

class LyricsService {
 public:
  /// Offsets are kept within ± this many milliseconds.
  static constexpr qint64 kMaxOffsetMs = 30'000;

  /// `clock` gives the time of each change; `readEmbedded` defaults to readEmbeddedLyrics.
  LyricsService(std::shared_ptr<LyricsStore> store, std::unique_ptr<LrclibClient> client,
                std::shared_ptr<Clock> clock, EmbeddedLyricsReader readEmbedded = {});
  ~LyricsService();

  /// The track's lyrics from its record and its file's tag; never asks the web, never fails.
  Task<LyricsResolution> resolveLocal(QString trackId, QString filePath);
  /// Searches LRCLIB with `details`, else the record's saved terms, else `tagQuery`. Found: the
  /// record is saved and its resolution answered. Nothing found: the track is marked, and given
  /// `details` are stored with the record; none is answered.
  Task<std::optional<LyricsResolution>> searchOnline(QString trackId, LyricsSearchQuery tagQuery,
                                                     std::optional<LyricsSearchDetails> details = {});
  /// Up to 20 LRCLIB versions for the track, with the same choice of terms as searchOnline.
  Task<QList<LrclibRecord>> candidates(QString trackId, LyricsSearchQuery tagQuery,
                                       std::optional<LyricsSearchDetails> details = {});
  /// Saves a chosen version; a version whose duration is more than 3 s off the track's is stored
  /// as plain text (its plain lyrics, else its synced lyrics without stamps).
  Task<LyricsResolution> useRecord(QString trackId, LrclibRecord record, double durationSec);
  /// Saves the user's text, trimmed, keeping the record's search terms and offset.
  Task<LyricsResolution> saveUserText(QString trackId, QString text);
  /// Marks the lyrics as removed by the user: the track shows none, not even its tag's.
  Task<LyricsResolution> remove(QString trackId);
  /// Stores the offset, clamped to ±kMaxOffsetMs, in the record (a new overlay record when the
  /// track has none) and resolves the track again.
  Task<LyricsResolution> setOffset(QString trackId, QString filePath, qint64 offsetMs);
  Task<std::optional<LyricsSearchDetails>> savedSearchDetails(QString trackId);
  /// True when the track's record says the user removed its lyrics: automatic searches leave
  /// such a track alone (a search the user starts still may replace the removal).
  Task<bool> removedByUser(QString trackId);
  bool wasNotFoundOnline(const QString& trackId) const { return notFoundOnline_.contains(trackId); }
  /// Forgets the tracks and deletes their record files, in order. A record that cannot be deleted
  /// is logged and the purge goes on with the next: a deletion of tracks never stops halfway here.
  Task<> purge(QStringList trackIds);

 private:
  Task<LyricsResolution> save(QString trackId, StoredLyrics record);
  Task<std::optional<StoredLyrics>> readRecord(QString trackId);
  Task<> writeRecord(QString trackId, StoredLyrics record);
  LyricsSearchQuery queryFor(const LyricsSearchQuery& tagQuery,
                             const std::optional<LyricsSearchDetails>& terms) const;
  QDateTime now() const;
  /// Marks that the track's cached resolution changed, so a resolve started earlier keeps out.
  void touch(const QString& trackId) { ++changes_[trackId]; }

  std::shared_ptr<LyricsStore> store_;
  std::unique_ptr<LrclibClient> client_;
  std::shared_ptr<Clock> clock_;
  EmbeddedLyricsReader readEmbedded_;
  QHash<QString, LyricsResolution> cache_;
  QSet<QString> notFoundOnline_;
  QHash<QString, quint64> changes_;
};

/// The one lyrics service, with its own web client for LRCLIB (closed with the service) and the
/// store of lyricsStoreProvider.
std::shared_ptr<LyricsService> makeLyricsService(ProviderContainer& c);
inline const Provider<LyricsService> lyricsServiceProvider{"lyricsServiceProvider", makeLyricsService};

}  // namespace qlm
