/*
 * Walks the network interfaces, keeps the IPv4 entries that are neither loopback nor link-local,
 * and passes their dotted texts to an ordering step that works on strings alone.
 */
#include "core/net/local_network_addresses.h"

#include <QNetworkInterface>
#include <QRegularExpression>

namespace qlm {

namespace {

bool isPrivate(const QString& address) {
  static const QRegularExpression range172(QStringLiteral("^172\\.(1[6-9]|2\\d|3[01])\\."));
  return address.startsWith(QLatin1String("192.168.")) || address.startsWith(QLatin1String("10.")) ||
         range172.match(address).hasMatch();
}

}  // namespace

QStringList orderLocalAddresses(const QStringList& listed) {
  QStringList privateOnes;
  QStringList others;
  for (const QString& address : listed) {
    if (isPrivate(address)) {
      privateOnes << address;
    } else if (!address.startsWith(QLatin1String("169.254."))) {
      others << address;
    }
  }
  return privateOnes + others;
}

QStringList localNetworkAddresses() {
  QStringList listed;
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
      const QHostAddress ip = entry.ip();
      if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() || ip.isLinkLocal()) continue;
      listed << ip.toString();
    }
  }
  return orderLocalAddresses(listed);
}

}  // namespace qlm
