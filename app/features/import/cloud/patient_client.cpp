/*
 * Puts time limits around another HTTP client by racing it against clock timers. For the head, and
 * again for each chunk, a background coroutine waits for the inner client while a timer holds a
 * copy of the same one-shot completion; whichever comes first settles it, and the other's call
 * changes nothing. send() wraps the response it receives, so that nextChunk() can run the second
 * kind of race.
 */
#include "features/import/cloud/patient_client.h"

#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// Counts whole seconds: 30000 ms reads "30 s", and 1500 ms would read "1 s".
QString limitText(const char* what, qint64 ms) {
  return QStringLiteral("%1%2 s").arg(QLatin1String(what), QString::number(ms / 1000));
}

/// Hands the inner client's answer to `head`, unless the time limit came first.
Task<> forwardHead(std::shared_ptr<HttpClient> inner, CloudHttpRequest request,
                   OneShot<std::unique_ptr<CloudHttpResponse>> head) {
  try {
    std::unique_ptr<CloudHttpResponse> response = co_await inner->send(std::move(request));
    head.complete(std::move(response));  // too late: the response is dropped and its transfer ends
  } catch (...) {
    head.fail(std::current_exception());
  }
}

// Shares ownership of the response, so the response outlives its wrapper if that is destroyed
// during the read.
Task<> forwardChunk(std::shared_ptr<CloudHttpResponse> inner, OneShot<std::optional<QByteArray>> chunk) {
  try {
    std::optional<QByteArray> next = co_await inner->nextChunk();
    chunk.complete(std::move(next));
  } catch (...) {
    chunk.fail(std::current_exception());
  }
}

/// The inner response with the idle limit between chunks.
class IdleLimitedResponse final : public CloudHttpResponse {
 public:
  // The base is initialised before the members, so head() is read while the parameter still owns
  // the response.
  IdleLimitedResponse(std::unique_ptr<CloudHttpResponse> inner, Clock& clock, qint64 idleMs)
      : CloudHttpResponse(inner->head()), inner_(std::move(inner)), clock_(clock), idleMs_(idleMs) {}
  ~IdleLimitedResponse() override { inner_->close(); }

  Task<std::optional<QByteArray>> nextChunk() override {
    OneShot<std::optional<QByteArray>> chunk;
    runInBackground(forwardChunk(inner_, chunk), lcCloud, QStringLiteral("cloud work"));
    std::shared_ptr<CloudHttpResponse> inner = inner_;
    const QUrl url = this->url();
    // The limit starts afresh with each call, so time the caller spends between chunks does not
    // count.
    std::unique_ptr<ClockTimer> timer =
        clock_.startTimer(idleMs_, [chunk, inner, url, ms = idleMs_]() mutable {
          // Closes only if the timer won. When the chunk came first, fail() returns false and the
          // response stays open.
          if (chunk.fail(HttpFailure(limitText("nothing received for ", ms), url))) inner->close();
        });
    std::optional<QByteArray> next = co_await chunk;
    co_return next;
  }

  void close() override { inner_->close(); }

 private:
  std::shared_ptr<CloudHttpResponse> inner_;
  Clock& clock_;
  qint64 idleMs_;
};

}  // namespace

PatientClient::PatientClient(std::unique_ptr<HttpClient> inner, Clock& clock, qint64 headMs, qint64 idleMs)
    : inner_(std::move(inner)), clock_(clock), headMs_(headMs), idleMs_(idleMs) {}

Task<std::unique_ptr<CloudHttpResponse>> PatientClient::send(CloudHttpRequest request) {
  OneShot<std::unique_ptr<CloudHttpResponse>> head;
  // Copied before the request is moved away, because the timer's failure still needs it.
  const QUrl url = request.url;
  runInBackground(forwardHead(inner_, std::move(request), head), lcCloud, QStringLiteral("cloud work"));
  std::unique_ptr<ClockTimer> timer = clock_.startTimer(headMs_, [head, url, ms = headMs_]() mutable {
    head.fail(HttpFailure(limitText("no answer in ", ms), url));
  });
  std::unique_ptr<CloudHttpResponse> inner = co_await head;
  co_return std::make_unique<IdleLimitedResponse>(std::move(inner), clock_, idleMs_);
}

}  // namespace qlm
