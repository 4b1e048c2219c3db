#include "features/import/phone_link/link_library_answer.h"

#include <qcoro/qcorofuture.h>
#include <QtConcurrent>
#include <stdexcept>

#include "core/net/net_io_pool.h"

namespace qlm {

namespace {

void fail(QPromise<QByteArray>& promise, std::exception_ptr error) {
  promise.setException(std::move(error));
  promise.finish();
}

std::shared_ptr<QPromise<QByteArray>> startedPromise() {
  auto promise = std::make_shared<QPromise<QByteArray>>();
  promise->start();
  return promise;
}

}  // namespace

LinkLibraryAnswer::LinkLibraryAnswer(Read read, Write write) : read_(std::move(read)), write_(std::move(write)) {}

LinkLibraryAnswer::~LinkLibraryAnswer() {
  // A worker still writing ends unheard: its continuation belongs to this object.
  for (const std::shared_ptr<Promise>& waiting : {running_, queued_})
    if (waiting)
      fail(*waiting, std::make_exception_ptr(std::runtime_error("the phone link's server stopped")));
}

Task<QByteArray> LinkLibraryAnswer::next() {
  std::shared_ptr<Promise> promise;
  if (!running_) {
    promise = startedPromise();
    build(promise);
  } else {
    if (!queued_) queued_ = startedPromise();
    promise = queued_;
  }
  QFuture<QByteArray> answer = promise->future();
  QByteArray bytes = co_await answer;
  co_return bytes;
}

void LinkLibraryAnswer::build(std::shared_ptr<Promise> promise) {
  QList<LinkTrack> tracks;
  try {
    tracks = read_();
  } catch (...) {
    fail(*promise, std::current_exception());
    return;
  }
  running_ = promise;
  QFuture<QByteArray> writing = QtConcurrent::run(&netIoPool(), write_, std::move(tracks));
  writing.then(this, [this, promise](QFuture<QByteArray> done) { built(promise, std::move(done)); });
}

void LinkLibraryAnswer::built(const std::shared_ptr<Promise>& promise, QFuture<QByteArray> done) {
  try {
    promise->addResult(done.result());
    promise->finish();
  } catch (...) {
    fail(*promise, std::current_exception());
  }
  running_.reset();
  if (queued_) build(std::exchange(queued_, nullptr));
}

}  // namespace qlm
