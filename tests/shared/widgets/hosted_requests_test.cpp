// Who answers the kit's requests: an element that attached itself for as long as it lives, or a
// C++ receiver of one of the request signals, and nobody else.

#include <QtTest>
#include <memory>

#include "shared/widgets/hosted_requests.h"

using namespace qlm;

namespace {

class Requests : public HostedRequests {
  Q_OBJECT
 public:
  using HostedRequests::HostedRequests;
 signals:
  void shown(int what);
};

}  // namespace

class HostedRequestsTest : public QObject {
  Q_OBJECT

 private slots:
  void anAttachedElementAnswersWhileItLives() {
    Requests requests;
    QVERIFY(!requests.hasHost());
    requests.attachHost(nullptr);
    QVERIFY(!requests.hasHost());
    auto layer = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    requests.attachHost(layer.get());
    requests.attachHost(second.get());
    QVERIFY(requests.hasHost());
    layer.reset();
    QVERIFY(requests.hasHost());  // the other one still answers
    second.reset();
    QVERIFY(!requests.hasHost());
  }

  void aReceiverOfARequestAnswersUntilItLetsGo() {
    Requests requests;
    const QMetaObject::Connection receiving = connect(&requests, &Requests::shown, this, [](int) {});
    QVERIFY(requests.hasHost());
    disconnect(receiving);
    QVERIFY(!requests.hasHost());
  }

  void aReceiverOfAnythingElseAnswersNothing() {
    Requests requests;
    connect(&requests, &QObject::destroyed, this, [] {});
    connect(&requests, &QObject::objectNameChanged, this, [] {});
    QVERIFY(!requests.hasHost());
  }
};

QTEST_GUILESS_MAIN(HostedRequestsTest)
#include "hosted_requests_test.moc"
