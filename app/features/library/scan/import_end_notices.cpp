/*
 * Turns the end of an import into at most one notice: `showEnd` chooses it from the counts,
 * `showFailure` from the type of the exception. Both test for a full disk first, so that cause
 * wins over a cancel or any other failure. In `showEnd` the analytics event comes after the early
 * returns, which is why a cancelled or disk-full scan does not send it.
 */
#include "features/library/scan/import_end_notices.h"

#include "core/db/db_error.h"
#include "core/l10n/tr.h"
#include "core/telemetry/analytics.h"
#include "core/ui/failure_text.h"
#include "core/ui/user_notices.h"
#include "core/utils/file_error.h"

namespace qlm {

namespace {

bool isDiskFull(const std::exception& e) {
  if (const auto* file = dynamic_cast<const FileError*>(&e)) return file->isDiskFull();
  if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->isDiskFull();
  return false;
}

// clang-format off
QString keptForTheNextStartText(int notImported) { return qlm::tr("Another program kept the library locked, so %@ files were not imported. The songs copied so far are added at the next start.", {notImported}); }
// clang-format on

}  // namespace

void ImportEndNotices::showEnd(const QString& source, int fileCount, int processed, bool cancelled,
                               const ImportCounts& counts) {
  if (counts.diskFull) {
    notices_.showNotice(qlm::tr("You don't have enough storage"));
    return;
  }
  if (cancelled) {
    notices_.showNotice(qlm::tr("Import cancelled — %@ tracks were already added", {counts.added}));
    return;
  }
  // With no accepted files, skipped ones still deserve a notice: 0 files and 2 skipped reports 0
  // new, 0 already there and 2 not imported.
  if (fileCount == 0 && counts.skipped == 0) return;
  if (fileCount > 0)
    analytics_.track(QStringLiteral("import_finished"),
                     {{"source", source}, {"added", countBucket(counts.added)}});
  // Files handled but neither added nor failed count as already present. With 10 processed, 6
  // added, 1 failed and 2 skipped, `already` is 3 and `notImported` is 1 + 2 = 3.
  const int already = processed - counts.added - counts.failed;
  const int notImported = counts.failed + counts.skipped;
  if (counts.added > 0 && processed == counts.added && notImported == 0)
    notices_.showNotice(counts.added == 1 ? qlm::tr("Track Added")
                                          : qlm::tr("%@ Tracks Added", {counts.added}));
  else if (notImported == 0)
    notices_.showNotice(
        qlm::tr("Import finished: %@ new, %@ already in the library", {counts.added, already}));
  else
    notices_.showNotice(
        qlm::tr("Import finished: %@ new, %@ already in the library, %@ could not be imported",
                {counts.added, already, notImported}));
}

void ImportEndNotices::showFailure(std::exception_ptr failure, const ImportCounts& counts) {
  try {
    // `failure` must not be null, as `std::rethrow_exception` requires an exception to throw.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    // `db` stays in scope in the last branch and is null there for anything but a DbError. For a
    // busy library the files not imported are summed: 5 left, 1 failed and 2 skipped give 8.
    if (isDiskFull(e))
      notices_.showNotice(qlm::tr("You don't have enough storage"));
    else if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->isDamage())
      notices_.showNotice(qlm::tr("The library database is damaged"));
    else
      notices_.showNotice(
          qlm::tr("Import stopped — %@ tracks were added. %@",
                  {counts.added, db && db->isBusy()
                                     ? keptForTheNextStartText(counts.left + counts.failed + counts.skipped)
                                     : failureText(e)}));
  } catch (...) {
    notices_.showNotice(qlm::tr("Import stopped — %@ tracks were added. %@",
                                {counts.added, qlm::tr("Something went wrong")}));
  }
}

}  // namespace qlm
