/*
 * Builds the client's default settings from two addresses fixed at compile time, each replaceable
 * by a macro the build defines.
 */
#include "core/lyrics/lrclib_config.h"

#ifndef QLM_LRCLIB_URL
#define QLM_LRCLIB_URL "https://lrclib.net"
#endif
#ifndef QLM_PRODUCT_URL
#define QLM_PRODUCT_URL "https://tessaran.com/quilmera"
#endif

namespace qlm {

LrclibConfig LrclibConfig::fromBuild() {
  return LrclibConfig{QUrl(QStringLiteral(QLM_LRCLIB_URL)),
                      QByteArrayLiteral("QuilmeraDesktop/1.0.3 (" QLM_PRODUCT_URL ")")};
}

}  // namespace qlm
