// Work started in the background: its failure is logged and shown through the notices it was
// given, unless those notices are gone by the time it fails.

#include <qcoro/qcorotimer.h>
#include <QtTest>

#include "core/ui/background_task.h"
#include "core/ui/user_notices.h"

using namespace qlm;

namespace {

// Counts into a place of the test's own, which outlives the notices.
class CountingNotices : public UserNotices {
 public:
  explicit CountingNotices(int& shown) : shown_(shown) {}
  void showNotice(const QString&, const QString&, const QString&) override { ++shown_; }

 private:
  int& shown_;
};

Task<> failingInALaterTurn(bool& ended) {
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  ended = true;
  throw std::runtime_error("the disk went away");
}

}  // namespace

class BackgroundTaskTest : public QObject {
  Q_OBJECT

 private slots:
  void aFailureIsLoggedAndShownThroughItsNotices() {
    int shown = 0;
    CountingNotices notices(shown);
    bool ended = false;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("save the list failed: the disk went away"));
    runInBackground(failingInALaterTurn(ended), lcDb, QStringLiteral("save the list"), &notices);
    QTRY_VERIFY(ended);
    QCOMPARE(shown, 1);
  }

  void aFailureAfterItsNoticesWentIsOnlyLogged() {
    int shown = 0;
    auto notices = std::make_unique<CountingNotices>(shown);
    bool ended = false;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("save the list failed: the disk went away"));
    runInBackground(failingInALaterTurn(ended), lcDb, QStringLiteral("save the list"), notices.get());
    notices.reset();
    QTRY_VERIFY(ended);
    QCOMPARE(shown, 0);
  }
};

QTEST_GUILESS_MAIN(BackgroundTaskTest)
#include "background_task_test.moc"
