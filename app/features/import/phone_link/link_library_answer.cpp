#include "features/import/phone_link/link_library_answer.h"

#include <qcoro/qcorofuture.h>
#include <QtConcurrent>
#include <stdexcept>

#include "core/net/net_io_pool.h"
#include "core/net/resume_queue.h"
#include "core/utils/when_finished.h"

namespace qlm {

namespace {

void settle(QPromise<QByteArray>& promise, const QByteArray& answer, const std::exception_ptr& error) {
  if (error)
    promise.setException(error);
  else
    promise.addResult(answer);
  promise.finish();
}

}  // namespace

LinkLibraryAnswer::LinkLibraryAnswer(Read read, Write write, Version version)
    : read_(std::move(read)), write_(std::move(write)), version_(std::move(version)) {
  nextTurn_.setInterval(0);
  connect(&nextTurn_, &QTimer::timeout, this, &LinkLibraryAnswer::answerSome);
}

LinkLibraryAnswer::~LinkLibraryAnswer() {
  // A worker still writing ends unheard: its continuation belongs to this object.
  const auto stopped = std::make_exception_ptr(std::runtime_error("the phone link's server stopped"));
  for (const std::shared_ptr<Build>& waiting : {running_, queued_})
    if (waiting)
      for (const std::shared_ptr<Promise>& promise : waiting->waiters) settle(*promise, {}, stopped);
  for (auto& [promise, outcome] : answering_) settle(*promise, outcome.answer, outcome.error);
}

Task<QByteArray> LinkLibraryAnswer::next() {
  auto promise = std::make_shared<Promise>();
  promise->start();
  QFuture<QByteArray> answer = promise->future();
  const std::optional<quint64> now = versionNow();
  if (kept_ && now != kept_->version) kept_.reset();  // the library changed since: free it now
  if (kept_) {
    answering_.emplace_back(std::move(promise), Outcome{kept_->answer, {}});
    if (!nextTurn_.isActive()) nextTurn_.start();  // with the others of this turn, a few at a time
  } else if (!running_) {
    running_ = std::make_shared<Build>();
    running_->waiters.push_back(std::move(promise));
    build(running_);
  } else if (now && running_->version == now) {
    running_->waiters.push_back(std::move(promise));  // the running build read this very library
  } else {
    if (!queued_) queued_ = std::make_shared<Build>();
    queued_->waiters.push_back(std::move(promise));
  }
  QByteArray bytes = co_await answer;
  // Sending the answer is the request's costly part: the requests answered together share the
  // turns of the loop with the server's connections, a few milliseconds' worth per turn.
  co_await ResumeQueue::instance().turn(this);
  co_return bytes;
}

void LinkLibraryAnswer::build(std::shared_ptr<Build> build) {
  QList<LinkTrack> tracks;
  try {
    build->version = versionNow();  // taken with the read: nothing can change in between
    tracks = read_();
  } catch (...) {
    built(build, Outcome{{}, std::current_exception()});
    return;
  }
  QFuture<QByteArray> writing = QtConcurrent::run(&netIoPool(), write_, std::move(tracks));
  whenFinished(this, std::move(writing), [this, build](QFuture<QByteArray> done) {
    Outcome outcome;
    try {
      outcome.answer = takeResultOf(done);
    } catch (...) {
      outcome.error = std::current_exception();
    }
    built(build, std::move(outcome));
  });
}

void LinkLibraryAnswer::built(const std::shared_ptr<Build>& build, Outcome outcome) {
  if (!outcome.error && build->version) kept_ = Kept{*build->version, outcome.answer};
  for (std::shared_ptr<Promise>& promise : build->waiters)
    answering_.emplace_back(std::move(promise), outcome);
  answerSome();
  if (running_ == build) running_.reset();
  // Requests wait behind a build only when the library changed after it read it (or its version
  // is not known): they need a build of their own.
  if (queued_) {
    running_ = std::exchange(queued_, nullptr);
    this->build(running_);
  }
}

void LinkLibraryAnswer::answerSome() {
  for (int i = 0; i < kAnswersPerTurn && !answering_.empty(); ++i) {
    auto [promise, outcome] = std::move(answering_.front());
    answering_.pop_front();
    settle(*promise, outcome.answer, outcome.error);
  }
  if (answering_.empty())
    nextTurn_.stop();
  else if (!nextTurn_.isActive())
    nextTurn_.start();
}

}  // namespace qlm
