/*
 * Sorts a stored exception by rethrowing it and seeing which handler takes it. The pointer must
 * not be null, since rethrowing a null one is undefined.
 */
#include "features/import/phone_link/link_failure.h"

#include "core/net/http_stream_error.h"
#include "core/utils/file_error.h"

namespace qlm {

// The first matching handler wins, so the named kinds stand before std::exception, which would
// take any class derived from it.
QString describeFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const HttpStreamError& e) {
    return QStringLiteral("HttpStreamError: ") + QString::fromUtf8(e.what());
  } catch (const FileError& e) {
    return QStringLiteral("FileError: ") + QString::fromUtf8(e.what());
  } catch (const std::exception& e) {
    return QStringLiteral("Error: ") + QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Error: unknown");
  }
}

bool isStreamFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const HttpStreamError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qlm
