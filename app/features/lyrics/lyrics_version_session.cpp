/*
 * Shows the versions held in the lyrics controller's state and stores the one picked, with busy_
 * refusing a second pick while the first is being stored.
 */
#include "features/lyrics/lyrics_version_session.h"

#include <QTimer>
#include <cmath>

#include "core/l10n/tr.h"
#include "core/utils/display_format.h"
#include "core/utils/guarded.h"
#include "features/lyrics/lrclib_record_rows.h"
#include "features/lyrics/lyrics_controller.h"

namespace qlm {

// A missing list is requested from the event loop, after this call has returned. The timer is
// bound to the session, so one destroyed before then starts no load.
void LyricsVersionSession::started() {
  connect(&controller(), &LyricsController::stateChanged, this, &LyricsVersionSession::recordsChanged);
  emit recordsChanged();
  // A list that is there, even empty, is not asked for again.
  if (!controller().state().candidates)
    QTimer::singleShot(0, this, [this] { start(controller().loadCandidates(), "load lyrics versions"); });
}

bool LyricsVersionSession::loaded() const {
  return attached() && controller().state().candidates.has_value();
}

QVariantList LyricsVersionSession::records() const {
  if (!loaded()) return {};
  return lrclibRecordRows(*controller().state().candidates, controller().fileDurationSec());
}

QString LyricsVersionSession::fileLength() const {
  if (!attached()) return {};
  // Rounded to whole seconds before formatting: 209.6 s becomes 210 s, passed on as 210000 ms.
  const qint64 seconds = std::llround(controller().fileDurationSec());
  return qlm::tr("Your file: %@", {formatDurationMs(seconds * 1000)});
}

void LyricsVersionSession::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  emit busyChanged();
}

void LyricsVersionSession::use(int row) { start(usingNow(row), "use a lyrics version"); }

Task<> LyricsVersionSession::usingNow(int row) {
  const auto& candidates = controller().state().candidates;
  if (busy_ || isClosed() || !candidates || row < 0 || row >= candidates->size()) co_return;
  // A copy, because the controller may replace the list during the await below.
  const LrclibRecord record = candidates->at(row);
  setBusy(true);
  Task<bool> keeping = controller().useRecord(record, trackId());
  const bool saved = co_await guarded(this, std::move(keeping));
  if (isClosed()) co_return;
  // After a successful store busy_ stays true, as the sheet is closing; a failure clears it so
  // that another version can be picked.
  if (saved)
    close();
  else
    setBusy(false);
}

}  // namespace qlm
