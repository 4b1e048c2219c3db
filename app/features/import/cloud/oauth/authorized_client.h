#pragma once
// The HTTP client of one signed-in drive, on top of the shared patient client. It signs each
// request with the account's token ("<type> <access token>"), renews the token shortly before it
// expires (one renewal at a time, shared by every request that needs it), repeats a request once
// after a 401 with renewed tokens, and reports the account signed out when the drive keeps
// refusing. The token goes only to the drive's API hosts: a request to any other origin is
// refused, and redirects of signed requests are followed here, by hand, with the token only
// while they stay on those hosts. UI thread only.

#include <QStringList>
#include <functional>

#include "core/utils/task.h"
#include "features/import/cloud/cloud_tokens.h"
#include "features/import/cloud/http_client.h"
#include "features/import/cloud/oauth/oauth_settings.h"

namespace qlm {

class Clock;

class AuthorizedClient final : public HttpClient {
 public:
  struct Account {
    OAuthSettings clientSettings;  ///< for renewals
    QString tokenType;             ///< "Bearer", or "OAuth" for Yandex Disk
    QStringList tokenOrigins;      ///< where the token may be sent (urlOrigin form)
    CloudTokens tokens;
  };
  using TokensRenewed = std::function<Task<>(CloudTokens)>;
  using SignedOut = std::function<void()>;

  /// `inner` (the shared patient client) and `clock` must outlive the client.
  AuthorizedClient(HttpClient& inner, Clock& clock, Account account, TokensRenewed onTokens,
                   SignedOut onSignedOut);

  /// Throws CloudSignedOut after `onSignedOut`, CloudUrlRefused for a URL outside the drive's
  /// API hosts, a renewal's failure, or the inner client's failures.
  Task<std::unique_ptr<CloudHttpResponse>> send(CloudHttpRequest request) override;

  const CloudTokens& tokens() const { return account_.tokens; }

 private:
  Task<std::unique_ptr<CloudHttpResponse>> sendSigned(CloudHttpRequest request);
  Task<std::unique_ptr<CloudHttpResponse>> followRedirects(CloudHttpRequest request,
                                                           std::unique_ptr<CloudHttpResponse> response);
  Task<> renew();
  bool mayCarryToken(const QUrl& url) const;

  HttpClient& inner_;
  Clock& clock_;
  Account account_;
  TokensRenewed onTokens_;
  SignedOut onSignedOut_;
  std::optional<OneShot<Done>> renewal_;
};

}  // namespace qlm
