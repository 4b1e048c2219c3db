/*
 * Rethrows the exception an unwound import carried, just to read its message for the log; a null
 * pointer means nothing failed, and nothing is logged.
 */
#include "features/library/scan/import_abandoned.h"

#include <QDebug>

#include "core/utils/log_categories.h"

namespace qlm {

void logAbandoned(const OwnerGone& gone) {
  if (!gone.failure) return;
  try {
    std::rethrow_exception(gone.failure);
  } catch (const std::exception& e) {
    qCWarning(lcImport).noquote() << "import: after the library closed, the import failed:" << e.what();
  } catch (...) {
    qCWarning(lcImport).noquote() << "import: after the library closed, the import failed";
  }
}

}  // namespace qlm
