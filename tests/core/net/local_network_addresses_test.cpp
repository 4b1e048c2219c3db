/*
 * Checks that private IPv4 addresses are put ahead of public ones and that loopback and link-local
 * ones are left out, with fixed lists first and then with this machine's own.
 */
#include <QtTest>

#include "core/net/local_network_addresses.h"

using namespace qlm;

class LocalNetworkAddressesTest : public QObject {
  Q_OBJECT
 private slots:
  void putsPrivateAddressesFirst_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("ordered");
    // Within each group the listed order is kept. 172.32 and 172.15 lie just outside the private
    // range 172.16 to 172.31, so they stay behind with 84.1.2.3.
    QTest::addRow("mixed") << QStringList{"84.1.2.3",      "172.20.1.5", "10.0.0.1",
                                          "192.168.43.20", "172.32.0.1", "172.15.0.1"}
                           << QStringList{"172.20.1.5", "10.0.0.1",   "192.168.43.20",
                                          "84.1.2.3",   "172.32.0.1", "172.15.0.1"};
    QTest::addRow("link-local only") << QStringList{"169.254.3.4", "169.254.0.1"} << QStringList();
    QTest::addRow("duplicates stay") << QStringList{"10.1.1.1", "10.1.1.1"}
                                     << QStringList{"10.1.1.1", "10.1.1.1"};
    // The first and last second octets that still count as private.
    QTest::addRow("172 edges") << QStringList{"172.31.9.9", "172.16.0.0"}
                               << QStringList{"172.31.9.9", "172.16.0.0"};
  }
  void putsPrivateAddressesFirst() {
    QFETCH(QStringList, listed);
    QFETCH(QStringList, ordered);
    QCOMPARE(orderLocalAddresses(listed), ordered);
  }

  void listsNoLoopbackOrLinkLocalAddressOfThisMachine() {
    // A machine without a network gives an empty list, which passes.
    for (const QString& address : localNetworkAddresses()) {
      QVERIFY(!address.startsWith("127."));
      QVERIFY(!address.startsWith("169.254."));
      QVERIFY(QHostAddress(address).protocol() == QAbstractSocket::IPv4Protocol);
    }
  }
};

QTEST_GUILESS_MAIN(LocalNetworkAddressesTest)
#include "local_network_addresses_test.moc"
