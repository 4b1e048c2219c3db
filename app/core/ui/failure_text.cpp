/*
 * Picks the user's sentence from the failure's dynamic type: a full disk first, then database
 * errors by code, then a general text.
 */
#include "core/ui/failure_text.h"

#include <sqlite3.h>

#include "core/db/db_error.h"
#include "core/l10n/tr.h"
#include "core/utils/file_error.h"

namespace qlm {

QString failureText(const std::exception& failure) {
  if (const auto* file = dynamic_cast<const FileError*>(&failure); file && file->isDiskFull())
    return qlm::tr("The disk is full");
  if (const auto* db = dynamic_cast<const DbError*>(&failure)) {
    // SQLite keeps the primary code in the low byte of an extended one, so 267
    // (SQLITE_CORRUPT_VTAB) & 0xff gives 11, SQLITE_CORRUPT.
    switch (db->code() & 0xff) {
      case SQLITE_FULL:
        return qlm::tr("The disk is full");
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return qlm::tr("The library database is damaged");
      default:
        return qlm::tr("The library could not be saved");
    }
  }
  return qlm::tr("Something went wrong");
}

}  // namespace qlm
