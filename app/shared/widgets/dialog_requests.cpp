#include "shared/widgets/dialog_requests.h"

#include <QMetaMethod>

#include "core/di/qml_container.h"

namespace qlm {

DialogRequests* DialogRequests::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, dialogRequestsProvider);
}

void DialogRequests::attachHost(QObject* host) { hosts_.append(host); }

bool DialogRequests::hasHost() {
  hosts_.removeAll(nullptr);
  return !hosts_.isEmpty() || isSignalConnected(QMetaMethod::fromSignal(&DialogRequests::requested));
}

}  // namespace qlm
