/*
 * Gets tokens from a drive's OAuth endpoints, either by a browser sign-in or with a refresh token.
 * authorize() binds loopback listeners, opens the authorization page and waits on one completion,
 * `code`, which the callback request, the cancel signal and the time limit can all settle. It then
 * closes the listeners and trades the code for tokens. The page and the exchange must use the same
 * redirect URI and the same verifier, so both are made once per sign-in. The exchange and
 * refresh() both go through postForm() and judge the status and JSON themselves.
 */
#include "features/import/cloud/oauth/oauth_flow.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QUrlQuery>
#include <chrono>

#include "core/l10n/tr.h"
#include "core/net/constant_time.h"
#include "core/utils/clock.h"
#include "core/utils/log_categories.h"
#include "core/utils/signal_wait.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/drives/drive_json.h"
#include "features/import/cloud/oauth/loopback_listener.h"
#include "features/import/cloud/oauth/oauth_pages.h"
#include "features/import/cloud/oauth/pkce.h"

namespace qlm {

namespace {

/// The listeners of one sign-in.
struct SignInListeners {
  std::vector<std::unique_ptr<LoopbackListener>> all;
  // Set as soon as a callback is accepted. The code itself completes on a later turn of the event
  // loop, and a second request in between must not be accepted too.
  bool answered = false;

  Task<void> close() {
    // authorize() calls this twice on success, right after the code and again in its cleanup.
    for (const auto& listener : all) co_await listener->close();
  }
};

/// Whether some program already answers on ::1 at the port (then the browser might reach it
/// instead of us when it resolves "localhost" to ::1).
Task<bool> answersOnIpv6Loopback(quint16 port) {
  // The budget for the whole probe, not for each wait: after a state change at 120 ms the next
  // wait gets 380 ms.
  constexpr auto kProbeWait = std::chrono::milliseconds(500);
  QTcpSocket probe;
  probe.connectToHost(QHostAddress(QHostAddress::LocalHostIPv6), port);
  QElapsedTimer waited;
  waited.start();
  // Until it connects or is refused; the state is read anew after each wait, so that a change
  // between two waits is not missed.
  while (probe.state() != QAbstractSocket::ConnectedState &&
         probe.state() != QAbstractSocket::UnconnectedState) {
    const auto left = kProbeWait - std::chrono::milliseconds(waited.elapsed());
    if (left.count() <= 0 || !co_await nextEmission(&probe, &QAbstractSocket::stateChanged, left)) break;
  }
  // A probe that ran out of time counts as nobody answering.
  const bool connected = probe.state() == QAbstractSocket::ConnectedState;
  probe.abort();
  co_return connected;
}

/// Binds the first free port of `ports`: 127.0.0.1, plus ::1 when it can be bound there too.
Task<> bindListeners(QList<quint16> ports, LoopbackListener::Handler handler,
                     std::shared_ptr<SignInListeners> listeners) {
  for (quint16 port : ports) {
    auto ipv4 = std::make_unique<LoopbackListener>(QHostAddress(QHostAddress::LocalHost), port, handler);
    if (!ipv4->listen()) continue;
    auto ipv6 = std::make_unique<LoopbackListener>(QHostAddress(QHostAddress::LocalHostIPv6), port, handler);
    if (ipv6->listen()) {
      listeners->all.push_back(std::move(ipv4));
      listeners->all.push_back(std::move(ipv6));
      co_return;
    }
    // A failed bind on ::1 can mean that the machine has no IPv6 loopback, which is fine, or that
    // another program holds the port, which is not. The probe tells the two apart.
    const bool taken = co_await answersOnIpv6Loopback(port);
    if (!taken) {
      listeners->all.push_back(std::move(ipv4));
      co_return;
    }
    co_await ipv4->close();
  }
  throw OAuthFailed(QStringLiteral("no free port for the sign-in"));
}

bool openInDesktopBrowser(const QUrl& url) { return QDesktopServices::openUrl(url); }

/// The answer's JSON object, decoded with the charset its content type names (Latin-1 when it
/// names none); none when the text is not a JSON object.
std::optional<QJsonObject> jsonOf(const CloudHttpResponse& response, const QByteArray& body) {
  const QByteArray type = response.header("Content-Type").toLower();
  QString text = QString::fromLatin1(body);
  if (const qsizetype at = type.indexOf("charset="); at >= 0) {
    // 8 is the length of "charset="; the parameter charset="utf-8"; v=1 yields utf-8.
    const QByteArray charset = type.mid(at + 8).split(';').value(0).trimmed().replace("\"", "");
    QStringDecoder decoder(charset.constData());
    // A charset Qt does not know leaves the Latin-1 text in place.
    if (decoder.isValid()) text = decoder(body);
  }
  // Encoded again because QJsonDocument parses UTF-8 only.
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return std::nullopt;
  return doc.object();
}

Task<std::pair<int, std::optional<QJsonObject>>> postForm(HttpClient& http, QUrl url,
                                                          QList<QPair<QString, QString>> form) {
  CloudHttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.setHeader("Content-Type", "application/x-www-form-urlencoded");
  request.body = formEncode(form).toUtf8();
  std::unique_ptr<CloudHttpResponse> response = co_await http.send(std::move(request));
  const QByteArray body = co_await response->readAll();
  // An error status is returned, not thrown, since its JSON may say why the server refused.
  co_return std::make_pair(response->status(), jsonOf(*response, body));
}

Task<CloudTokens> exchangeCode(const OAuthSettings& clientSettings, HttpClient& http, QString code,
                               QString redirectUri, QString verifier, const Clock& clock) {
  QList<QPair<QString, QString>> form{{"grant_type", "authorization_code"},
                                      {"code", code},
                                      {"redirect_uri", redirectUri},
                                      {"client_id", clientSettings.client.clientId}};
  // A client without a secret leaves the field out instead of sending it empty.
  if (!clientSettings.client.clientSecret.isEmpty())
    form.append({"client_secret", clientSettings.client.clientSecret});
  if (clientSettings.pkce) form.append({"code_verifier", verifier});
  const auto [status, json] = co_await postForm(http, clientSettings.tokenUrl, form);
  // There is no earlier refresh token to fall back on here, unlike in refresh(). A 200 whose body
  // is not a JSON object is treated as a failure below.
  if (status == 200 && json) co_return CloudTokens::fromResponse(*json, std::nullopt, clock.nowMs());
  const QString error = json ? jsonStringOrEmpty(*json, "error") : QString();
  // Only the first line is kept, so the server's text cannot spread over several log lines.
  const QString description =
      json ? jsonStringOrEmpty(*json, "error_description").section('\n', 0, 0) : QString();
  qCWarning(lcCloud).noquote().nospace()
      << "cloud sign-in: token exchange answered " << status << ": " << error << " " << description;
  // The exception carries just the status; the server's own words go to the log.
  throw OAuthFailed(QStringLiteral("token: HTTP %1").arg(status));
}

}  // namespace

QString oauthRedirectUri(quint16 port) { return QStringLiteral("http://localhost:%1/callback").arg(port); }

LoopbackOAuth::LoopbackOAuth(Clock& clock, Settings settings)
    : clock_(clock), settings_(std::move(settings)) {
  if (!settings_.openBrowser) settings_.openBrowser = openInDesktopBrowser;
}

QUrl LoopbackOAuth::authorizationUrl(const OAuthSettings& clientSettings, const QString& redirectUri,
                                     const QString& state, const QString& verifier) {
  // Starts from the parameters the configured URL already has, so they survive unless one of the
  // same name is set below.
  QList<QPair<QString, QString>> params =
      QUrlQuery(clientSettings.authorizeUrl).queryItems(QUrl::FullyDecoded);
  // Replaces the first parameter of that name or appends a new one, so a name is not sent twice
  // because of a later set.
  auto set = [&params](const QString& name, const QString& value) {
    for (auto& param : params) {
      if (param.first == name) {
        param.second = value;
        return;
      }
    }
    params.append({name, value});
  };
  set("response_type", "code");
  set("client_id", clientSettings.client.clientId);
  set("redirect_uri", redirectUri);
  set("state", state);
  if (!clientSettings.scopes.isEmpty()) set("scope", clientSettings.scopes.join(' '));
  if (clientSettings.pkce) {
    set("code_challenge", pkceChallenge(verifier));
    set("code_challenge_method", "S256");
  }
  // Applied last, so an extra parameter overrides a standard one of the same name.
  for (const auto& [name, value] : clientSettings.extraParams) set(name, value);
  QUrl url = clientSettings.authorizeUrl;
  // A null query removes the old one together with its question mark; the merged parameters are
  // then added already encoded.
  url.setQuery(QString());
  return QUrl::fromEncoded(url.toEncoded() + '?' + formEncode(params).toUtf8(), QUrl::StrictMode);
}

Task<CloudTokens> LoopbackOAuth::authorize(OAuthSettings clientSettings, HttpClient& http,
                                           CancelSignal cancel) const {
  OneShot<QString> code;
  const QString state = randomUrlSafe(24);
  const QString verifier = randomUrlSafe(48);
  auto listeners = std::make_shared<SignInListeners>();

  // The listeners own this handler, so it holds them weakly; a shared pointer would form a cycle
  // that keeps them alive.
  LoopbackListener::Handler answer = [code, state,
                                      weak = std::weak_ptr(listeners)](const HttpRequest& request) {
    const auto listening = weak.lock();
    // Requests for other paths, and those after the answer, a cancel or the time limit, get the
    // default 404. One with a wrong state gets 400 without setting `answered`, so an old tab does
    // not use up the sign-in.
    if (!listening || listening->answered || code.isDone() || request.method() != "GET" ||
        request.path() != "/callback")
      return LoopbackAnswer{};
    // Compared in constant time: the state ties the browser's answer to this sign-in.
    if (!constantTimeEquals(request.queryValue("state").value_or(QString()).toUtf8(), state.toUtf8()))
      return oauthPage(qlm::tr("This sign-in page is out of date. Close it and try again from the app."),
                       400);
    // One answer per sign-in: every later request gets 404.
    listening->answered = true;
    const QString received = request.queryValue("code").value_or(QString());
    if (received.isEmpty()) {
      // An error answer of the authorization server (RFC 6749 4.1.2.1) carries no code.
      LoopbackAnswer page = oauthPage(qlm::tr("Sign-in was cancelled. You can close this tab."));
      page.then = [code]() mutable { code.fail(OAuthCancelled()); };
      return page;
    }
    LoopbackAnswer page =
        oauthPage(qlm::tr("You are signed in. You can close this tab and go back to Quilmera."));
    // The code completes only after the page was handed over. Completing it makes authorize()
    // close the listeners, and that drops connections whose answer is still pending.
    page.then = [code, received]() mutable { code.complete(received); };
    return page;
  };

  co_await bindListeners(settings_.ports, answer, listeners);
  const QString redirectUri = oauthRedirectUri(listeners->all.front()->port());
  cancel.onDone([code]() mutable { code.fail(OAuthCancelled()); });
  std::unique_ptr<ClockTimer> limit =
      clock_.startTimer(settings_.timeoutMs, [code]() mutable { code.fail(OAuthCancelled()); });

  std::optional<CloudTokens> tokens;
  // Kept for later because C++ does not allow co_await inside a catch block, and the cleanup has
  // to await the listeners.
  std::exception_ptr failure;
  try {
    // If the sign-in was cancelled while the ports were being bound, no browser opens and the wait
    // below throws at once.
    if (!code.isDone() &&
        !settings_.openBrowser(authorizationUrl(clientSettings, redirectUri, state, verifier)))
      throw OAuthFailed(QStringLiteral("could not open the browser"));
    const QString received = co_await code;
    // The limit covers the wait for the browser, not the token exchange.
    limit.reset();
    // Closed before the exchange, so the port is not held while the token endpoint is slow.
    co_await listeners->close();
    tokens = co_await exchangeCode(clientSettings, http, received, redirectUri, verifier, clock_);
  } catch (...) {
    failure = std::current_exception();
  }
  limit.reset();
  // Needed when the wait or the browser failed; the listeners must be closed before clear()
  // destroys them.
  co_await listeners->close();
  listeners->all.clear();
  code.fail(OAuthCancelled());  // a cancel after the end finds the completion done
  if (failure) std::rethrow_exception(failure);
  co_return *tokens;
}

Task<CloudTokens> LoopbackOAuth::refresh(OAuthSettings clientSettings, HttpClient& http, QString refreshToken,
                                         const Clock& clock) {
  QList<QPair<QString, QString>> form{{"grant_type", "refresh_token"},
                                      {"refresh_token", refreshToken},
                                      {"client_id", clientSettings.client.clientId}};
  if (!clientSettings.client.clientSecret.isEmpty())
    form.append({"client_secret", clientSettings.client.clientSecret});
  const auto [status, json] = co_await postForm(http, clientSettings.tokenUrl, form);
  // Checked before the status, so the drive's refusal of the refresh token is told apart from
  // other failures whatever status it comes with. AuthorizedClient reports the account signed out
  // on this exception, but not on OAuthFailed.
  if (json && json->value("error") == QJsonValue(QStringLiteral("invalid_grant"))) throw CloudSignedOut();
  if (status == 200 && json) co_return CloudTokens::fromResponse(*json, refreshToken, clock.nowMs());
  throw OAuthFailed(QStringLiteral("refresh: HTTP %1").arg(status));
}

}  // namespace qlm
