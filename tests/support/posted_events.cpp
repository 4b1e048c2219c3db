#include "support/posted_events.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace qlm::test {

namespace {

// Counts the queued calls handled on the UI thread (an application-wide filter sees the events
// of every object of that thread).
class QueuedCallCounter : public QObject {
 public:
  QueuedCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~QueuedCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MetaCall) ++count;
    return false;
  }
};

}  // namespace

bool handlePostedEvents(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QueuedCallCounter counter;
  while (true) {
    counter.count = 0;
    // Shared, so that a marker still queued when the wait gives up has somewhere to write.
    const auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    if (!QTest::qWaitFor([&] { return *ran; }, int(deadline.remainingTime()))) return false;
    if (counter.count <= 1) return true;  // the marker's round ran nothing else
  }
}

bool handlePoolResults(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  return QThreadPool::globalInstance()->waitForDone(int(deadline.remainingTime())) &&
         handlePostedEvents(int(deadline.remainingTime()));
}

}  // namespace qlm::test
