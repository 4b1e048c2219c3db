#pragma once
// The short pages that the sign-in's listener answers the browser with.

#include "features/import/cloud/oauth/loopback_listener.h"

namespace qlm {

/// A small HTML page holding one paragraph of `text` (HTML-escaped), centred on a dark page,
/// not to be cached, with `status`.
LoopbackAnswer oauthPage(const QString& text, int status = 200);

}  // namespace qlm
