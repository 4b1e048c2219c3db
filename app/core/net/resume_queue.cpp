#include "core/net/resume_queue.h"

namespace qlm {

ResumeQueue& ResumeQueue::instance() {
  // Never destroyed: connections may post until the very end of the process.
  static ResumeQueue* queue = new ResumeQueue;
  return *queue;
}

ResumeQueue::ResumeQueue() {
  turn_.setInterval(0);
  connect(&turn_, &QTimer::timeout, this, &ResumeQueue::resumeSome);
  clock_.start();
}

void ResumeQueue::post(QObject* owner, std::coroutine_handle<> handle) {
  ready_.push_back(Ready{owner, owner != nullptr, handle});
  if (!turn_.isActive()) turn_.start();
}

void ResumeQueue::resumeSome() {
  const qint64 start = clock_.nsecsElapsed();
  // What becomes ready while this turn resumes waits for the next turn, so the loop's other
  // events come in between.
  for (qsizetype due = ready_.size(); due > 0 && !ready_.empty(); --due) {
    Ready next = ready_.front();
    ready_.pop_front();
    if (next.owner || !next.owned) next.handle.resume();
    if (clock_.nsecsElapsed() - start >= kTurnBudgetNs) break;
  }
  if (ready_.empty()) turn_.stop();
}

}  // namespace qlm
