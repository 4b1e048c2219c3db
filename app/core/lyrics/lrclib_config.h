#pragma once
// Where the LRCLIB client sends its requests and how it names itself. The defaults are settings
// of the build (QLM_LRCLIB_URL, QLM_PRODUCT_URL); tests override the provider with a loopback URL.

#include <QByteArray>
#include <QUrl>

#include "core/di/provider.h"

namespace qlm {

struct LrclibConfig {
  /// Scheme, host and optional path prefix; "/api/get" and "/api/search" are appended.
  QUrl baseUrl;
  QByteArray userAgent;
  /// The limit for a whole request, answer included.
  qint64 timeoutMs = 10'000;

  /// The build's service address and "QuilmeraDesktop/1.0.3 (<product address>)".
  static LrclibConfig fromBuild();
};

inline const Provider<LrclibConfig> lrclibConfigProvider{
    "lrclibConfigProvider",
    [](ProviderContainer&) { return std::make_shared<LrclibConfig>(LrclibConfig::fromBuild()); }};

}  // namespace qlm
