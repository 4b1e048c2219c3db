/*
 * Puts the account's token on each request and passes it to the inner client. send() refuses
 * foreign origins, renews a stale token first, and after a 401 renews and repeats once; other
 * answers go through followRedirects(), which decides hop by hop whether the token may go along.
 * Requests share the tokens in account_, and renewal_ lets those that need a renewal at the same
 * time wait for the same one.
 */
#include "features/import/cloud/oauth/authorized_client.h"

#include "core/utils/clock.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/cloud_hosts.h"
#include "features/import/cloud/oauth/oauth_flow.h"

namespace qlm {

namespace {

constexpr int maxRedirects = 5;

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// The next request of a redirect: 303, and 301/302 after anything but GET or HEAD, become a GET
/// without a body (as browsers do); 307 and 308 repeat the request as it was.
CloudHttpRequest redirected(const CloudHttpRequest& from, int status, const QUrl& target) {
  CloudHttpRequest next = from;
  next.url = target;
  // A POST answered with 302 goes on as a GET, while a HEAD stays a HEAD whatever the status.
  const bool keepMethod = status == 307 || status == 308 || from.method == "GET" || from.method == "HEAD";
  if (!keepMethod) {
    next.method = "GET";
    next.body.clear();
    // The header described the body that was just dropped.
    next.headers.removeIf(
        [](const auto& h) { return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
  }
  return next;
}

}  // namespace

AuthorizedClient::AuthorizedClient(HttpClient& inner, Clock& clock, Account account, TokensRenewed onTokens,
                                   SignedOut onSignedOut)
    : inner_(inner),
      clock_(clock),
      account_(std::move(account)),
      onTokens_(std::move(onTokens)),
      onSignedOut_(std::move(onSignedOut)) {}

bool AuthorizedClient::mayCarryToken(const QUrl& url) const {
  return account_.tokenOrigins.contains(urlOrigin(url));
}

Task<std::unique_ptr<CloudHttpResponse>> AuthorizedClient::send(CloudHttpRequest request) {
  if (!mayCarryToken(request.url))
    throw CloudUrlRefused(QStringLiteral("the account's token is not sent to ") + urlOrigin(request.url));
  // Without a refresh token a stale token is sent as it is, and a 401 then decides.
  if (account_.tokens.stale(clock_.nowMs()) && account_.tokens.refreshToken) co_await renew();

  // The copy also keeps the caller's own followRedirects, which sendSigned() switches off in the
  // request it sends.
  const CloudHttpRequest copy = request;  // bodies are whole in memory, so the request can be repeated
  std::unique_ptr<CloudHttpResponse> first = co_await sendSigned(std::move(request));
  if (first->status() != 401) co_return co_await followRedirects(copy, std::move(first));
  co_await first->discard();

  if (account_.tokens.refreshToken) {
    co_await renew();
    std::unique_ptr<CloudHttpResponse> second = co_await sendSigned(copy);
    if (second->status() != 401) co_return co_await followRedirects(copy, std::move(second));
    co_await second->discard();
  }
  // Reached when the drive still answers 401. A renewal refused with CloudSignedOut has already
  // been reported by renew() and leaves send() as an exception, so it is not reported twice.
  onSignedOut_();
  throw CloudSignedOut();
}

Task<std::unique_ptr<CloudHttpResponse>> AuthorizedClient::sendSigned(CloudHttpRequest request) {
  request.setHeader("Authorization", (account_.tokenType + ' ' + account_.tokens.accessToken).toUtf8());
  request.followRedirects = false;  // the inner client must never carry the token elsewhere
  co_return co_await inner_.send(std::move(request));
}

Task<std::unique_ptr<CloudHttpResponse>> AuthorizedClient::followRedirects(
    CloudHttpRequest request, std::unique_ptr<CloudHttpResponse> response) {
  if (!request.followRedirects) co_return response;
  for (int hop = 0; hop < maxRedirects; ++hop) {
    const QByteArray location = response->header("Location");
    if (!isRedirect(response->status()) || location.isEmpty()) co_return response;
    co_await response->discard();
    request = redirected(request, response->status(), request.url.resolved(QUrl::fromEncoded(location)));
    if (mayCarryToken(request.url)) {
      response = co_await sendSigned(request);
    } else {
      // Another host gets the request without the token; the inner client follows from there.
      CloudHttpRequest unsigned_ = request;
      // sendSigned() signs its own copy, so what is removed here is a header the caller set.
      unsigned_.headers.removeIf(
          [](const auto& h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
      co_return co_await inner_.send(std::move(unsigned_));
    }
  }
  throw HttpFailure(QStringLiteral("too many redirects"), request.url);
}

Task<> AuthorizedClient::renew() {
  if (renewal_) {
    // A copy, because the renewal that runs resets renewal_ before it completes this. If it fails,
    // the waiters get the same exception.
    OneShot<Done> running = *renewal_;
    co_await running;
    co_return;
  }
  if (!account_.tokens.refreshToken) co_return;
  OneShot<Done> running;
  renewal_ = running;
  std::exception_ptr failure;
  bool signedOut = false;
  try {
    const CloudTokens renewed = co_await LoopbackOAuth::refresh(account_.clientSettings, inner_,
                                                                *account_.tokens.refreshToken, clock_);
    // Set before the callback: if onTokens_ throws, the renewal counts as failed but the client
    // goes on with the new tokens.
    account_.tokens = renewed;
    co_await onTokens_(renewed);
  } catch (const CloudSignedOut&) {
    signedOut = true;
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  if (signedOut) onSignedOut_();
  // Cleared before the waiters are released, so that one needing another renewal starts a new one
  // instead of waiting on this finished one.
  renewal_.reset();
  if (failure) {
    running.fail(failure);
    std::rethrow_exception(failure);
  }
  running.complete({});
}

}  // namespace qlm
