/*
 * Gives QML the instance of dialogRequestsProvider, not one of its own.
 */
#include "shared/widgets/dialog_requests.h"

#include "core/di/qml_container.h"

namespace qlm {

DialogRequests* DialogRequests::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, dialogRequestsProvider);
}

}  // namespace qlm
