/*
 * Sends a request through QNetworkAccessManager and returns the answer once its final head is
 * known, while the body is pulled later in chunks. The reply's signals only set flags in a shared
 * ReplyState and wake whoever waits; send() and nextChunk() are loops that look at those flags
 * again after each wake. The URL policy is asked before the request goes out and again for each
 * redirect target. Once a response is returned, closing or destroying it ends the transfer and
 * releases the reply.
 */
#include "features/import/cloud/network_http_client.h"

#include <QNetworkReply>
#include <QPointer>

#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"

namespace qlm {

namespace {

// Upper bound of one read: 600 KiB already buffered come out as 256, 256 and 88 KiB.
constexpr qint64 chunkSize = 256 * 1024;
constexpr qint64 readBufferSize = 1024 * 1024;  // what Qt holds ahead of a slow reader

/// What the reply's signals tell the response. The response's coroutines hold it, never the
/// response itself, so a response destroyed while one of them waits is not touched again.
struct ReplyState {
  // Turns null when Qt deletes the reply, so code that runs late can test it.
  QPointer<QNetworkReply> reply;
  bool headSeen = false;
  bool finished = false;
  bool closed = false;
  // The first failure stays: the finished handler does not replace one that a refused redirect
  // left here.
  std::optional<HttpFailure> failure;
  OneShot<Done> wake;

  // The fresh OneShot is in place before the old one completes, because a woken waiter may wait
  // again at once and must not pick up the one already done.
  void notify() {
    OneShot<Done> woken = wake;
    wake = OneShot<Done>();
    woken.complete({});
  }
};

// Relies on the order of Qt's error codes: a refused connection (1) lies below ContentAccessDenied
// (201) and is a failure, while a 404 (203) or a 500 (401) counts as an answer.
bool isStatusOnlyError(QNetworkReply::NetworkError e) {
  // Qt reports 4xx and 5xx answers as errors too (400 as an invalid operation); for us they are
  // answers. Connection, proxy and protocol failures are not.
  return e >= QNetworkReply::ContentAccessDenied && e != QNetworkReply::ProtocolUnknownError &&
         e != QNetworkReply::ProtocolFailure;
}

QString describe(QNetworkReply* reply) {
  // After a redirect the reply's URL differs from the request's, so both are replaced.
  QString text = reply->errorString();
  // Qt's texts may quote the whole URL; keep its query out of our lines.
  for (const QUrl& url : {reply->url(), reply->request().url()})
    text.replace(url.toString(), url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
  return text;
}

HttpHead headOf(QNetworkReply* reply) {
  HttpHead head;
  head.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  // -1 means the length is unknown, as with a chunked body; 0 is a body known to be empty.
  head.contentLength = length.isValid() ? length.toLongLong() : -1;
  for (const auto& pair : reply->rawHeaderPairs()) head.headers.append(pair);
  head.url = reply->url();
  return head;
}

class NetworkResponse final : public CloudHttpResponse {
 public:
  NetworkResponse(HttpHead head, std::shared_ptr<ReplyState> state)
      : CloudHttpResponse(std::move(head)), state_(std::move(state)) {}
  // Dropping a response before its end aborts the transfer.
  ~NetworkResponse() override { close(); }

  Task<std::optional<QByteArray>> nextChunk() override {
    const std::shared_ptr<ReplyState> state = state_;  // `this` may be gone when we resume
    const QUrl url = this->url();
    while (true) {
      if (state->closed) throw HttpFailure(QStringLiteral("the response was closed"), url);
      // Buffered bytes come before the finished check, so the tail of the body is still handed out
      // when the reply has already ended, and a failure is thrown only after the data that arrived
      // before it.
      if (state->reply && state->reply->bytesAvailable() > 0) co_return state->reply->read(chunkSize);
      if (state->finished) {
        if (state->failure) throw *state->failure;
        co_return std::nullopt;
      }
      // Waits on a copy, since notify() replaces the member.
      OneShot<Done> woken = state->wake;
      co_await woken;
    }
  }

  void close() override {
    if (state_->closed) return;
    state_->closed = true;
    if (QNetworkReply* reply = state_->reply) {
      // Disconnected before the abort, because abort() emits finished and that handler would
      // record a deliberate close as a failure.
      QObject::disconnect(reply, nullptr, nullptr, nullptr);
      reply->abort();
      reply->deleteLater();
    }
    // A nextChunk() still waiting wakes here, sees the closed flag and throws.
    state_->notify();
  }

 private:
  std::shared_ptr<ReplyState> state_;
};

}  // namespace

NetworkHttpClient::NetworkHttpClient(UrlPolicy policy) : policy_(policy) {}

Task<std::unique_ptr<CloudHttpResponse>> NetworkHttpClient::send(CloudHttpRequest request) {
  if (const QString why = policy_.refusal(request.url); !why.isEmpty()) throw CloudUrlRefused(why);
  if (request.abort && request.abort->isDone()) throw HttpFailure(QStringLiteral("aborted"), request.url);

  QNetworkRequest r(request.url);
  for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);
  // With the user-verified policy Qt holds each redirect until redirectAllowed is emitted; with
  // the manual one the 3xx itself is the answer.
  r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.followRedirects
                                                               ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                               : QNetworkRequest::ManualRedirectPolicy);
  r.setMaximumRedirectsAllowed(maxRedirects);

  auto state = std::make_shared<ReplyState>();
  QNetworkReply* reply = network_.sendCustomRequest(r, request.method, request.body);
  reply->setReadBufferSize(readBufferSize);
  state->reply = reply;
  // The handlers get copies because they can run after this coroutine has returned.
  const bool follow = request.followRedirects;
  const UrlPolicy policy = policy_;

  // When following, a 302 with a Location is passed over and the 200 after it sets headSeen; a 304
  // without a Location counts as the answer.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [state, reply, follow] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status <= 0) return;
    // A redirect that is being followed is not the answer.
    if (follow && status >= 300 && status < 400 && reply->hasRawHeader("Location")) return;
    state->headSeen = true;
    state->notify();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [state] { state->notify(); });
  QObject::connect(reply, &QNetworkReply::redirected, reply, [state, reply, policy](const QUrl& target) {
    if (const QString why = policy.refusal(target); !why.isEmpty()) {
      // Recorded before the abort, so that the finished handler keeps this reason instead of Qt's
      // cancellation error.
      state->failure.emplace(QStringLiteral("redirect ") + why, reply->url());
      reply->abort();
      return;
    }
    emit reply->redirectAllowed();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [state, reply] {
    state->finished = true;
    const auto error = reply->error();
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0;
    // A 404 leaves no failure, but a connection lost in the middle of a 200 body does, and
    // nextChunk() throws it.
    if (!state->failure && error != QNetworkReply::NoError && !(answered && isStatusOnlyError(error)))
      state->failure.emplace(describe(reply), reply->url());
    state->notify();
  });
  if (request.abort) {
    // The abort ends in the finished handler, which records the failure that send() or nextChunk()
    // then throws. The callback may run long after the reply is gone, hence the null test.
    request.abort->onDone([state] {
      if (state->reply && !state->finished) state->reply->abort();
    });
  }

  while (!state->headSeen && !state->finished) {
    OneShot<Done> woken = state->wake;
    co_await woken;
  }
  const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0;
  // The reply can finish without headSeen; it is still an answer if it has a status and no
  // failure.
  if (!state->headSeen && (state->failure || !answered)) {
    const HttpFailure failure =
        state->failure.value_or(HttpFailure(QStringLiteral("no answer"), request.url));
    // No NetworkResponse exists yet to release the reply, so it is done here.
    reply->deleteLater();
    throw failure;
  }
  co_return std::make_unique<NetworkResponse>(headOf(reply), state);
}

}  // namespace qlm
