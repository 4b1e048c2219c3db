/*
 * Answers which lyrics a track shows and turns each change into a stored record. Reads go from the
 * cache to the store and then to the file's tag. Most changes read the old record to carry parts
 * of it over, build a new one and pass it to save, which writes, clears the not-found mark and
 * refreshes the cache. Every co_await may let another call for the same track run, so a change
 * counter per track tells a slow resolve that its answer may be out of date.
 */
#include "core/lyrics/lyrics_service.h"
#include "core/utils/task.h"

#include <QNetworkAccessManager>
#include <algorithm>
#include <cmath>

#include "core/lyrics/embedded_lyrics.h"
#include "core/lyrics/lrc_parser.h"
#include "core/lyrics/lrclib_client.h"
#include "core/lyrics/lrclib_matching.h"
#include "core/lyrics/lyrics_store.h"
#include "core/lyrics/lyrics_text.h"
#include "core/utils/clock.h"
#include "core/utils/log_categories.h"

namespace qlm {
namespace {

// The dismissed flag is tested first, so it hides even a record that has text. The instrumental
// flag counts only when there is no text.
LyricsResolution resolutionOf(const StoredLyrics& record) {
  if (record.isDismissed) return LyricsResolution::notFound();
  if (!record.hasText())
    return record.isInstrumental ? LyricsResolution::instrumental() : LyricsResolution::notFound();
  return LyricsResolution::found(*record.text, record.source, record.offsetMs);
}

/// A new record of `source` with the text, no flags, no LRCLIB id and offset 0.
StoredLyrics freshRecord(LyricsSource source, std::optional<QString> text, QDateTime now) {
  StoredLyrics record;
  record.source = source;
  record.text = std::move(text);
  record.updatedAt = std::move(now);
  return record;
}

std::optional<LyricsSearchDetails> detailsOf(const std::optional<StoredLyrics>& record) {
  return record ? record->searchDetails : std::nullopt;
}

}  // namespace

LyricsService::LyricsService(std::shared_ptr<LyricsStore> store, std::unique_ptr<LrclibClient> client,
                             std::shared_ptr<Clock> clock, EmbeddedLyricsReader readEmbedded)
    : store_(std::move(store)),
      client_(std::move(client)),
      clock_(std::move(clock)),
      readEmbedded_(readEmbedded ? std::move(readEmbedded) : EmbeddedLyricsReader(readEmbeddedLyrics)) {}

// Defined here, where LrclibClient is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
LyricsService::~LyricsService() = default;

QDateTime LyricsService::now() const { return QDateTime::fromMSecsSinceEpoch(clock_->nowMs()); }

// Tasks are named locals: GCC 12 mishandles temporaries inside co_await expressions.
Task<std::optional<StoredLyrics>> LyricsService::readRecord(QString trackId) {
  Task<std::optional<StoredLyrics>> reading = store_->read(trackId);
  co_return co_await reading;
}

Task<> LyricsService::writeRecord(QString trackId, StoredLyrics record) {
  Task<> writing = store_->write(trackId, record);
  co_await writing;
}

Task<LyricsResolution> LyricsService::resolveLocal(QString trackId, QString filePath) {
  if (const auto cached = cache_.constFind(trackId); cached != cache_.constEnd()) co_return *cached;
  // Must be taken before the first co_await, so that any change made while this call is suspended
  // shows as a different count. A track never touched counts as 0.
  const quint64 startedAt = changes_.value(trackId);
  const std::optional<StoredLyrics> record = co_await readRecord(trackId);
  LyricsResolution resolution;
  // An overlay record does not decide the text: that comes from the file's tag, and the record
  // adds only its offset. With no tag either, the resolution stays at its default, notFound.
  if (record && !record->isOverlay()) {
    resolution = resolutionOf(*record);
  } else {
    Task<std::optional<QString>> reading = readEmbedded_(filePath);
    const std::optional<QString> tag = co_await reading;
    if (tag)
      resolution = LyricsResolution::found(*tag, LyricsSource::embedded, record ? record->offsetMs : 0);
  }
  // A save that finished while this one read keeps its newer answer.
  if (changes_.value(trackId) != startedAt && cache_.contains(trackId)) co_return cache_.value(trackId);
  // A notFound answer is cached as well, so a track without lyrics does not have its file read
  // again on each call.
  cache_.insert(trackId, resolution);
  co_return resolution;
}

Task<LyricsResolution> LyricsService::save(QString trackId, StoredLyrics record) {
  // The write comes first: if it throws, the mark, the cache and the counter are untouched. The
  // steps after it contain no co_await, so no other call on this thread sees them half done.
  co_await writeRecord(trackId, record);
  notFoundOnline_.remove(trackId);
  const LyricsResolution resolution = resolutionOf(record);
  cache_.insert(trackId, resolution);
  touch(trackId);
  co_return resolution;
}

LyricsSearchQuery LyricsService::queryFor(const LyricsSearchQuery& tagQuery,
                                          const std::optional<LyricsSearchDetails>& terms) const {
  // Terms replace the tag query as a whole: title and artist come from them, the album is dropped,
  // and only the duration is taken from the tags.
  return terms ? LyricsSearchQuery::fromDetails(*terms, tagQuery.durationSec) : tagQuery;
}

Task<std::optional<LyricsResolution>> LyricsService::searchOnline(
    QString trackId, LyricsSearchQuery tagQuery, std::optional<LyricsSearchDetails> details) {
  const std::optional<StoredLyrics> old = co_await readRecord(trackId);
  // Terms given by the caller win over saved ones; with neither, queryFor falls back to the tags.
  const std::optional<LyricsSearchDetails> terms = details ? details : detailsOf(old);
  Task<std::optional<LrclibRecord>> finding = client_->find(queryFor(tagQuery, terms));
  const std::optional<LrclibRecord> found = co_await finding;
  if (!found) {
    // Reached only when the search itself succeeded and had no match; a failed search throws from
    // the co_await above, so the track is not marked.
    notFoundOnline_.insert(trackId);
    if (details) {
      // Only the search terms are set on the old record, or on a new overlay if there is none. The
      // cache can stay, because resolutionOf does not look at the terms.
      const StoredLyrics withTerms =
          old.value_or(StoredLyrics::overlay(now())).copyWith({.searchDetails = details});
      co_await writeRecord(trackId, withTerms);
    }
    co_return std::nullopt;
  }
  // Starting from a fresh record also clears an earlier removal and puts the offset back to 0.
  StoredLyrics record = freshRecord(LyricsSource::online, found->bestText(), now());
  record.isInstrumental = !found->bestText() && found->instrumental;
  record.lrclibId = found->id;
  record.searchDetails = terms;
  const LyricsResolution resolution = co_await save(trackId, record);
  co_return resolution;
}

Task<QList<LrclibRecord>> LyricsService::candidates(QString trackId, LyricsSearchQuery tagQuery,
                                                    std::optional<LyricsSearchDetails> details) {
  // The record is read only when the caller brings no terms. Unlike searchOnline, this call
  // neither marks the track nor stores anything.
  if (!details) {
    const std::optional<StoredLyrics> old = co_await readRecord(trackId);
    details = detailsOf(old);
  }
  Task<QList<LrclibRecord>> listing = client_->candidates(queryFor(tagQuery, details));
  co_return co_await listing;
}

Task<LyricsResolution> LyricsService::useRecord(QString trackId, LrclibRecord chosen, double durationSec) {
  // A version of another length would light its lines at the wrong moments: keep only its words.
  const bool timingFits = !(durationSec > 0 && chosen.duration &&
                            std::fabs(*chosen.duration - durationSec) > kDurationToleranceSec);
  std::optional<QString> text = chosen.bestText();
  if (!timingFits)
    text =
        chosen.hasPlain() ? chosen.plainLyrics : stripLrcTimestamps(chosen.syncedLyrics.value_or(QString()));
  // The old record is read only for its search terms; its offset is not carried over to the chosen
  // version.
  const std::optional<StoredLyrics> old = co_await readRecord(trackId);
  StoredLyrics record = freshRecord(LyricsSource::online, text, now());
  record.lrclibId = chosen.id;
  record.searchDetails = detailsOf(old);
  co_return co_await save(trackId, record);
}

Task<LyricsResolution> LyricsService::saveUserText(QString trackId, QString text) {
  const std::optional<StoredLyrics> old = co_await readRecord(trackId);
  StoredLyrics record = freshRecord(LyricsSource::user, lyrics_text::trimmedString(text), now());
  record.searchDetails = detailsOf(old);
  record.offsetMs = old ? old->offsetMs : 0;
  co_return co_await save(trackId, record);
}

Task<LyricsResolution> LyricsService::remove(QString trackId) {
  const std::optional<StoredLyrics> old = co_await readRecord(trackId);
  // The removal has to be stored as a record: with none, resolveLocal would go on to the file's
  // tag and show its lyrics again.
  StoredLyrics record = freshRecord(LyricsSource::user, std::nullopt, now());
  record.isDismissed = true;
  record.searchDetails = detailsOf(old);
  co_return co_await save(trackId, record);
}

Task<LyricsResolution> LyricsService::setOffset(QString trackId, QString filePath, qint64 offsetMs) {
  // For example, 45000 becomes 30000 and -45000 becomes -30000.
  const qint64 clamped = std::clamp(offsetMs, -kMaxOffsetMs, kMaxOffsetMs);
  const std::optional<StoredLyrics> old = co_await readRecord(trackId);
  const QDateTime changedAt = now();
  const StoredLyrics record =
      old.value_or(StoredLyrics::overlay(changedAt)).copyWith({.offsetMs = clamped, .updatedAt = changedAt});
  co_await writeRecord(trackId, record);
  // The old answer must go before resolveLocal runs, which would otherwise return it with the
  // former offset. save is not used here because its answer comes from the record alone, while an
  // overlay needs the tag's text.
  cache_.remove(trackId);
  touch(trackId);
  co_return co_await resolveLocal(trackId, filePath);
}

Task<std::optional<LyricsSearchDetails>> LyricsService::savedSearchDetails(QString trackId) {
  const std::optional<StoredLyrics> record = co_await readRecord(trackId);
  co_return detailsOf(record);
}

Task<bool> LyricsService::removedByUser(QString trackId) {
  const std::optional<StoredLyrics> record = co_await readRecord(trackId);
  co_return record && record->isDismissed;
}

Task<> LyricsService::purge(QStringList trackIds) {
  for (const QString& id : trackIds) {
    // Memory is cleared before the delete is awaited, so the track is forgotten even if its record
    // cannot be deleted.
    cache_.remove(id);
    notFoundOnline_.remove(id);
    touch(id);
    // The try stands inside the loop, so a failure ends only this track's turn.
    try {
      Task<> deleting = store_->deleteRecord(id);
      co_await deleting;
    } catch (const std::exception& e) {
      qCWarning(lcLyrics).noquote() << "lyrics: could not delete the record of" << id << ":" << e.what();
    }
  }
}

std::shared_ptr<LyricsService> makeLyricsService(ProviderContainer& c) {
  auto clock = c.shared(clockProvider);
  // The client gets a copy of the clock pointer; only the last line moves it, so client and
  // service share one clock.
  auto client = std::make_unique<LrclibClient>(std::make_unique<QNetworkAccessManager>(),
                                               c.read(lrclibConfigProvider), clock);
  return std::make_shared<LyricsService>(c.shared(lyricsStoreProvider), std::move(client), std::move(clock));
}

}  // namespace qlm
