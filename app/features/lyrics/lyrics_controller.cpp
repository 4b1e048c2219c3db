/*
 * Turns the current queue item into a view state and runs the user's searches and saves against
 * the lyrics service. A reload shows loading, waits, resolves locally and may go on to an online
 * search; results reach the panel through show and setState, which signals only real changes. Each
 * coroutine notes generation_ before it waits and compares it afterwards, because the current item
 * may have changed meanwhile. Searches and saves do not raise the counter, so only a reload makes
 * their answers stale.
 */
#include "features/lyrics/lyrics_controller.h"

#include <QTimer>

#include "core/l10n/tr.h"
#include "core/lyrics/bool_pref.h"
#include "core/lyrics/lrc_parser.h"
#include "core/lyrics/lyrics_service.h"
#include "core/lyrics/lyrics_text.h"
#include "core/net/clock_wait.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "features/lyrics/lyrics_notices.h"

namespace qlm {
namespace {

// Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole path is returned.
QString lastComponentOf(const QString& path) { return path.sliced(path.lastIndexOf(u'/') + 1); }

/// A failure of a search that is no LyricsException (a refused TLS handshake, a record that could
/// not be stored) is logged and counts as the service failing.
LyricsException asLyricsFailure(const std::exception& e) {
  qCWarning(lcLyrics).noquote() << "lyrics: search failed:" << e.what();
  return LyricsException(LyricsError::server);
}

}  // namespace

LyricsController::LyricsController(LyricsControllerDeps deps) : deps_(std::move(deps)) {
  // The queue also signals changes that leave the current item alone; comparing ids keeps those
  // from reloading the lyrics. An emptied queue counts as a change.
  connect(&deps_.queue, &QueueController::stateChanged, this, [this] {
    const auto item = currentItem();
    const std::optional<QString> id = item ? std::optional(item->id()) : std::nullopt;
    if (id == followedId_) return;
    followedId_ = id;
    startReload();
  });
  connect(&deps_.panelVisible, &BoolPref::valueChanged, this, [this](bool visible) {
    if (visible) startReload();
  });
  const auto item = currentItem();
  // Recorded without a reload, so the queue's next signal for the same item does not start a
  // second one beside the timer's.
  if (item) followedId_ = item->id();
  // The first reload runs from the event loop, after the constructor has returned, which gives
  // others time to connect to stateChanged.
  QTimer::singleShot(0, this, &LyricsController::startReload);
}

void LyricsController::startReload() { runInBackground(reload(), lcLyrics, QStringLiteral("load lyrics")); }

void LyricsController::setState(LyricsViewState next) {
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

void LyricsController::setPanel(LyricsPanelState panel) {
  // Works on a copy so that the rest of the state is kept and setState can compare old with new.
  LyricsViewState next = state_;
  next.panel = std::move(panel);
  setState(std::move(next));
}

void LyricsController::setCandidates(QList<LrclibRecord> candidates) {
  LyricsViewState next = state_;
  next.candidates = std::move(candidates);
  setState(std::move(next));
}

void LyricsController::show(const LyricsResolution& resolution, bool searchedOnline) {
  switch (resolution.kind) {
    case LyricsResolutionKind::notFound:
      setPanel(LyricsEmpty{searchedOnline});
      return;
    case LyricsResolutionKind::instrumental:
      setPanel(LyricsInstrumental{});
      return;
    case LyricsResolutionKind::found: {
      // A found resolution without a text is shown as empty lyrics, and one without a source as
      // the user's.
      const QString text = resolution.text.value_or(QString());
      setPanel(LyricsShowing{parseLyrics(text, resolution.offsetMs), text,
                             resolution.source.value_or(LyricsSource::user), resolution.offsetMs});
      return;
    }
  }
}

Task<> LyricsController::reload() {
  // Raised before any return, so that an emptied queue or a hidden panel also invalidates answers
  // still under way.
  const quint64 generation = ++generation_;
  const auto item = currentItem();
  if (!item) {
    setState(LyricsViewState{});
    co_return;
  }
  // A hidden panel stays at loading and costs no lookup; its becoming visible starts another
  // reload that resolves.
  if (!deps_.panelVisible.value()) {
    setState(LyricsViewState{item->id(), LyricsLoading{}, std::nullopt});
    co_return;
  }
  setState(LyricsViewState{item->id(), LyricsLoading{}, std::nullopt});
  co_await waitOn(deps_.clock, kReloadPauseMs);
  // If tracks change at 0, 100 and 200 ms, the first two reloads wake to a newer generation and
  // stop; only the third resolves.
  if (generation != generation_) co_return;
  Task<LyricsResolution> resolving = deps_.service.resolveLocal(item->id(), fileOf(*item));
  const LyricsResolution resolution = co_await resolving;
  if (generation != generation_) co_return;
  // An earlier online miss both words the empty panel as searched and prevents another automatic
  // search.
  const bool markedNotFound = deps_.service.wasNotFoundOnline(item->id());
  show(resolution, markedNotFound);
  if (resolution.kind != LyricsResolutionKind::notFound || !deps_.autoSearch.value() || markedNotFound)
    co_return;
  // Lyrics the user removed stay removed: only a search the user starts may replace them.
  Task<bool> asking = deps_.service.removedByUser(item->id());
  const bool removed = co_await asking;
  // The generation is checked again because the track may have changed during this last wait.
  if (removed || generation != generation_) co_return;
  co_await searchOnline();
}

void LyricsController::endSearch(const LyricsPanelState& before, const QString& notice,
                                 LyricsPanelState otherwise) {
  // `before` is the panel from before the search, since the current one already says searching.
  if (showingOf(before)) {
    setPanel(before);
    deps_.notices.give(notice);
  } else {
    setPanel(std::move(otherwise));
  }
}

Task<> LyricsController::searchOnline() {
  const auto item = currentItem();
  // The searching panel itself is the lock against a second search, so it must be set before the
  // first wait.
  if (!item || std::holds_alternative<LyricsSearching>(state_.panel)) co_return;
  const quint64 generation = generation_;
  const LyricsPanelState before = state_.panel;
  setPanel(LyricsSearching{});
  // Both handlers only fill this in, so one generation check and one endSearch after the try serve
  // either kind of failure.
  std::optional<LyricsException> failure;
  try {
    Task<std::optional<LyricsResolution>> searching = deps_.service.searchOnline(item->id(), tagQuery(*item));
    const std::optional<LyricsResolution> found = co_await searching;
    // A newer reload has already replaced the searching panel, so a late answer leaves without
    // touching it.
    if (generation != generation_) co_return;
    if (found) {
      show(*found);
      co_return;
    }
    // Versions are offered only when there are no earlier lyrics to return to.
    const bool loadVersions = !showingOf(before);
    endSearch(before, qlm::tr("No lyrics found"), LyricsEmpty{true});
    if (loadVersions) co_await loadCandidates();
    co_return;
  } catch (const LyricsException& e) {
    failure = e;
  } catch (const std::exception& e) {
    failure = asLyricsFailure(e);
  }
  if (generation != generation_) co_return;
  endSearch(before, failure->message(), LyricsFailed{failure->kind()});
}

Task<> LyricsController::loadCandidates() {
  const auto item = currentItem();
  if (!item) co_return;
  const quint64 generation = generation_;
  QList<LrclibRecord> records;
  try {
    Task<QList<LrclibRecord>> listing = deps_.service.candidates(item->id(), tagQuery(*item));
    records = co_await listing;
  } catch (const std::exception& e) {
    // `records` is still empty here and is stored all the same, so the candidates become an empty
    // list instead of staying unset.
    qCInfo(lcLyrics).noquote() << "lyrics: versions not loaded:" << e.what();
  }
  if (generation == generation_) setCandidates(std::move(records));
}

Task<bool> LyricsController::searchWith(LyricsSearchDetails details) {
  const auto item = currentItem();
  if (!item) co_return false;
  const quint64 generation = generation_;
  const LyricsSearchQuery query = tagQuery(*item);
  std::optional<LyricsException> failure;
  try {
    Task<std::optional<LyricsResolution>> searching = deps_.service.searchOnline(item->id(), query, details);
    const std::optional<LyricsResolution> found = co_await searching;
    if (found) {
      if (generation == generation_) show(*found);
      // Lyrics found for a track that is no longer current give false, as they are not on show.
      co_return generation == generation_;
    }
    Task<QList<LrclibRecord>> listing = deps_.service.candidates(item->id(), query, details);
    QList<LrclibRecord> records = co_await listing;
    if (generation == generation_) {
      setCandidates(std::move(records));
      // Lyrics already on show stay beside the new versions; any other panel turns empty.
      if (!showingOf(state_.panel)) setPanel(LyricsEmpty{true});
    }
    co_return false;
  } catch (const LyricsException& e) {
    failure = e;
  } catch (const std::exception& e) {
    failure = asLyricsFailure(e);
  }
  // Thrown without a generation check, so the caller hears of the failure even after a track
  // change.
  throw *failure;
}

Task<bool> LyricsController::saving(std::optional<QString> trackId, Operation operation) {
  const auto item = currentItem();
  // A caller that began with another track is turned away here, before anything is stored and
  // without a notice.
  if (!item || (trackId && *trackId != item->id())) co_return false;
  const quint64 generation = generation_;
  try {
    // The operation gets the item read at the start, so a track change during the save does not
    // redirect it.
    Task<LyricsResolution> running = operation(*item);
    const LyricsResolution resolution = co_await running;
    // A save finished after a track change still counts as saved; only its display is skipped.
    if (generation == generation_) show(resolution);
    co_return true;
  } catch (const std::exception& e) {
    qCWarning(lcLyrics).noquote() << "lyrics: could not save:" << e.what();
  }
  deps_.notices.give(qlm::tr("Couldn't save lyrics."));
  co_return false;
}

Task<bool> LyricsController::saveText(QString text, std::optional<QString> trackId) {
  LyricsService& service = deps_.service;
  // The text is captured by value because the operation runs later, inside saving. Only the blank
  // test trims it; the service gets it as typed.
  Operation operation = [&service, text](const QueueItem& item) {
    return lyrics_text::trimmed(text).isEmpty() ? service.remove(item.id())
                                                : service.saveUserText(item.id(), text);
  };
  co_return co_await saving(std::move(trackId), std::move(operation));
}

Task<bool> LyricsController::remove(std::optional<QString> trackId) {
  LyricsService& service = deps_.service;
  Operation operation = [&service](const QueueItem& item) { return service.remove(item.id()); };
  co_return co_await saving(std::move(trackId), std::move(operation));
}

Task<bool> LyricsController::useRecord(LrclibRecord record, std::optional<QString> trackId) {
  LyricsService& service = deps_.service;
  // Read up front and captured, so the operation uses the duration from when the version was
  // chosen.
  const double durationSec = fileDurationSec();
  Operation operation = [&service, record, durationSec](const QueueItem& item) {
    return service.useRecord(item.id(), record, durationSec);
  };
  co_return co_await saving(std::move(trackId), std::move(operation));
}

Task<bool> LyricsController::setOffset(qint64 offsetMs) {
  LyricsService& service = deps_.service;
  Operation operation = [this, &service, offsetMs](const QueueItem& item) {
    return service.setOffset(item.id(), fileOf(item), offsetMs);
  };
  // No track id is passed, so the offset goes to whichever item is current.
  co_return co_await saving(std::nullopt, std::move(operation));
}

Task<bool> LyricsController::nudgeOffset(qint64 deltaMs) {
  const LyricsShowing* showing = showingOf(state_.panel);
  // From a shown offset of 200, a delta of -500 stores -300; without lyrics on show the count
  // starts at 0.
  co_return co_await setOffset((showing ? showing->offsetMs : 0) + deltaMs);
}

Task<LyricsSearchDetails> LyricsController::initialSearchDetails() {
  const auto item = currentItem();
  if (!item) co_return LyricsSearchDetails{};
  Task<std::optional<LyricsSearchDetails>> reading = deps_.service.savedSearchDetails(item->id());
  if (const std::optional<LyricsSearchDetails> saved = co_await reading) co_return *saved;
  // A title without meaning gives way to the file name, and cleanTitle is applied to either.
  const QString title = meaningful(item->title()).value_or(lastComponentOf(item->filePath()));
  co_return LyricsSearchDetails{cleanTitle(title), meaningful(item->artist())};
}

QString LyricsController::taggedSummary() const {
  const auto item = currentItem();
  if (!item) return {};
  const std::optional<QString> artist = meaningful(item->artist());
  return artist ? item->title() + QStringLiteral(" \u00B7 ") + *artist : item->title();
}

double LyricsController::fileDurationSec() const {
  // The function may be unset, which counts as 0, and a value below 1 ms falls through to the
  // queue item.
  if (const qint64 engineMs = deps_.engineDurationMs ? deps_.engineDurationMs() : 0; engineMs >= 1)
    return double(engineMs) / 1000.0;
  const auto item = currentItem();
  // A negative duration becomes 0, the value for unknown; 215400 ms gives 215.4.
  return item ? double(std::max<qint64>(0, item->durationMs())) / 1000.0 : 0.0;
}

LyricsSearchQuery LyricsController::tagQuery(const QueueItem& item) const {
  return LyricsSearchQuery::fromTags(item.album(), item.artist(), lastComponentOf(item.filePath()),
                                     item.title(), fileDurationSec());
}

}  // namespace qlm
