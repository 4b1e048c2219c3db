#include "shared/widgets/dialog_requests.h"

#include <QMetaMethod>

#include "core/di/qml_container.h"

namespace qlm {

DialogRequests* DialogRequests::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, dialogRequestsProvider);
}

bool DialogRequests::hasHost() const {
  return isSignalConnected(QMetaMethod::fromSignal(&DialogRequests::requested));
}

}  // namespace qlm
