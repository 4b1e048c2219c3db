#pragma once
// The browser sign-in to a cloud drive: the OAuth 2.0 authorization-code grant for installed
// applications with a loopback redirect (RFC 8252), state and PKCE. Written here rather than on
// Qt's network-auth module: Debian 12 ships it (qt6-networkauth-dev 6.4.2), but its 6.4 code flow
// has no PKCE, which came with Qt 6.8 and which the drives need from a desktop client without a
// secret.
//
// A sign-in binds its own listeners on the loopback interface (127.0.0.1, and ::1 on the same
// port), opens the drive's page in the user's browser, waits for the browser to come back to
// "/callback" with the code, answers it with a short page, stops listening and exchanges the code
// for tokens. It also renews tokens with a refresh token. Nothing is kept between calls. UI thread
// only.
//
// Failures: OAuthCancelled (the user, a page without code, the 300 s limit), OAuthFailed (no free
// port, no browser, the token endpoint refused), CloudSignedOut (a refused renewal),
// CloudFormatError (a token answer without access token), and the HTTP client's own failures.

#include <qcoro/qcorotask.h>
#include <QList>
#include <functional>

#include "core/utils/task.h"
#include "features/import/cloud/cloud_tokens.h"
#include "features/import/cloud/http_client.h"
#include "features/import/cloud/oauth/oauth_settings.h"
#include "features/import/cloud/one_shot.h"

namespace qlm {

class Clock;

/// "http://localhost:<port>/callback".
QString oauthRedirectUri(quint16 port);

/// What a sign-in may be told from outside (tests pick free ports and stand in for the browser).
struct LoopbackOAuthSettings {
  /// Shows a URL in the user's browser; false when it could not.
  using BrowserOpener = std::function<bool(const QUrl&)>;

  QList<quint16> ports{47913, 47914, 47915};  ///< tried in order
  qint64 timeoutMs = 300'000;                 ///< how long a sign-in waits for the browser
  BrowserOpener openBrowser;                  ///< none: the desktop's default browser
};

class LoopbackOAuth {
 public:
  using Settings = LoopbackOAuthSettings;

  /// `clock` must outlive every sign-in.
  explicit LoopbackOAuth(Clock& clock, Settings settings = {});

  /// Signs in; `http` is the plain (patient) client for the token exchange.
  Task<CloudTokens> authorize(OAuthSettings clientSettings, HttpClient& http, CancelSignal cancel) const;

  /// New tokens for a refresh token; a drive that sends no new refresh token keeps the old one.
  static Task<CloudTokens> refresh(OAuthSettings clientSettings, HttpClient& http, QString refreshToken,
                                   const Clock& clock);

  /// The authorization page's URL for a sign-in (exposed for tests).
  static QUrl authorizationUrl(const OAuthSettings& clientSettings, const QString& redirectUri,
                               const QString& state, const QString& verifier);

 private:
  Clock& clock_;
  Settings settings_;
};

}  // namespace qlm
