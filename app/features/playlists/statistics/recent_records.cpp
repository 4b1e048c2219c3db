/*
 * Follows the database's change notifications and brings the list up to date through the two
 * reload functions, with either one full read or one read per changed id. It signals once per
 * notification, and not when the single reads altered nothing.
 */
#include "features/playlists/statistics/recent_records.h"

#include "core/db/db_error.h"
#include "core/utils/log_categories.h"

namespace qlm {

namespace {

// Past this many changed records one full read is cheaper than reading each alone.
constexpr qsizetype kMostSingleReads = 512;

}  // namespace

RecentRecordsBase::RecentRecordsBase(LibraryDatabase& db, RecordType type, qint64 cutoff)
    : db_(db), type_(type), cutoff_(cutoff) {
  connect(&db.hub(), &ChangeHub::changed, this, &RecentRecordsBase::noteChanges);
}

void RecentRecordsBase::noteChanges(const LibraryChanges& changes) {
  if (!changes.touches(type_)) return;
  try {
    const QSet<QString>& ids = changes.ids(type_);
    bool any = false;
    if (changes.everything || ids.size() > kMostSingleReads) {
      reloadAll();
      any = true;
    } else {
      // The call stands to the left of `||` so that it runs for each id; the other way round, the
      // first success would skip the remaining reads.
      for (const QString& id : ids) any = reloadOne(id) || any;
    }
    if (any) emit changed();
  } catch (const DbError& e) {
    qCWarning(lcPlaylists).noquote() << "playlists: reading the listening records failed:" << e.what();
  }
}

}  // namespace qlm
