/*
 * Keeps weak pointers to the attached elements and works out on demand whether anyone would answer
 * a request, looking at those pointers first and at signal connections second.
 */
#include "shared/widgets/hosted_requests.h"

#include <QMetaMethod>
#include <algorithm>

namespace qlm {

void HostedRequests::attachHost(QObject* host) {
  hosts_.removeAll(nullptr);
  if (host) hosts_.append(host);
}

bool HostedRequests::hasHost() const {
  if (std::any_of(hosts_.begin(), hosts_.end(), [](const QPointer<QObject>& host) { return !host.isNull(); }))
    return true;
  // The request signals are those that the derived class declares.
  const QMetaObject* requests = metaObject();
  // Starting past this class's own methods keeps a connection to an inherited signal such as
  // destroyed() from counting as a host.
  for (int i = staticMetaObject.methodCount(); i < requests->methodCount(); ++i) {
    const QMetaMethod method = requests->method(i);
    if (method.methodType() == QMetaMethod::Signal && isSignalConnected(method)) return true;
  }
  return false;
}

}  // namespace qlm
