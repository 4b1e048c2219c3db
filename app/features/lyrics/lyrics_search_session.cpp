/*
 * Runs the search-details sheet as coroutines on top of the lyrics controller. A coroutine awaits
 * the controller and then tests isClosed() before it writes a field or emits, because a change of
 * the current queue item can close the sheet during the wait. Searching, storing, searched and the
 * error text are set together through setProgress, so one progressChanged covers them. The
 * versions are not kept here: records() rebuilds the rows from the controller's state when
 * recordsChanged makes QML read them again.
 */
#include "features/lyrics/lyrics_search_session.h"

#include "core/l10n/tr.h"
#include "core/lyrics/lyrics_exception.h"
#include "core/lyrics/lyrics_text.h"
#include "core/utils/guarded.h"
#include "features/lyrics/lrclib_record_rows.h"
#include "features/lyrics/lyrics_controller.h"

namespace qlm {

void LyricsSearchSession::started() {
  connect(&controller(), &LyricsController::stateChanged, this, &LyricsSearchSession::recordsChanged);
  // Rows read before the sheet was attached came out empty, so this makes QML read them again even
  // if the controller's state does not change.
  emit recordsChanged();
  start(prefill(), "prefill the lyrics search");
}

Task<> LyricsSearchSession::prefill() {
  Task<LyricsSearchDetails> reading = controller().initialSearchDetails();
  const LyricsSearchDetails details = co_await guarded(this, std::move(reading));
  if (isClosed()) co_return;
  title_ = details.title;
  artist_ = details.artist.value_or(QString());
  // This also refreshes fromFile, which shares the signal and was empty until the sheet was
  // attached.
  emit fieldsChanged();
  emit progressChanged();
  emit prefilled(!lyrics_text::trimmed(title_).isEmpty());
}

void LyricsSearchSession::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit fieldsChanged();
  // canSearch depends on the title but notifies through progressChanged. The artist is optional
  // for a search, so its setter does not need this.
  emit progressChanged();
}

void LyricsSearchSession::setArtist(const QString& artist) {
  if (artist == artist_) return;
  artist_ = artist;
  emit fieldsChanged();
}

bool LyricsSearchSession::canSearch() const {
  return !lyrics_text::trimmed(title_).isEmpty() && !searching_ && !storing_;
}

QString LyricsSearchSession::fromFile() const {
  if (!attached()) return {};
  return qlm::tr("From the file: %@", {controller().taggedSummary()});
}

QVariantList LyricsSearchSession::records() const {
  if (!attached()) return {};
  const LyricsController& c = controller();
  return lrclibRecordRows(c.state().candidates.value_or(QList<LrclibRecord>{}), c.fileDurationSec());
}

void LyricsSearchSession::setProgress(bool searching, bool storing_now, bool searched, QString error) {
  searching_ = searching;
  storing_ = storing_now;
  searched_ = searched;
  errorText_ = std::move(error);
  emit progressChanged();
}

void LyricsSearchSession::search() { start(searchingNow(), "search for lyrics"); }
void LyricsSearchSession::use(int row) { start(usingNow(row), "use a lyrics version"); }

Task<> LyricsSearchSession::searchingNow() {
  if (!canSearch() || isClosed()) co_return;
  setProgress(true, false, searched_, {});
  const QString artist = lyrics_text::trimmedString(artist_);
  const LyricsSearchDetails details{lyrics_text::trimmedString(title_),
                                    artist.isEmpty() ? std::nullopt : std::optional(artist)};
  QString error;
  bool found = false;
  try {
    Task<bool> searching = controller().searchWith(details);
    found = co_await guarded(this, std::move(searching));
  } catch (const LyricsException& e) {
    error = e.message();
  }
  if (isClosed()) co_return;
  if (found) {
    close();  // the panel shows the lyrics found
    co_return;
  }
  // A failed first search leaves searched false and shows the error; a search that ends without a
  // match sets it, and a later failure does not take it back.
  setProgress(false, false, searched_ || error.isEmpty(), error);
}

Task<> LyricsSearchSession::usingNow(int row) {
  const auto& candidates = controller().state().candidates;
  if (storing_ || isClosed() || !candidates || row < 0 || row >= candidates->size()) co_return;
  // Copied before the await, since the list belongs to the controller's state, which may be
  // replaced while the record is being stored.
  const LrclibRecord record = candidates->at(row);
  setProgress(searching_, true, searched_, errorText_);
  Task<bool> keeping = controller().useRecord(record, trackId());
  const bool saved = co_await guarded(this, std::move(keeping));
  if (isClosed()) co_return;
  if (saved) {
    close();
    co_return;
  }
  setProgress(searching_, false, searched_, qlm::tr("Couldn't save lyrics."));
}

}  // namespace qlm
