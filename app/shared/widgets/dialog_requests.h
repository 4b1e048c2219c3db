#pragma once
// The hand-over point between the dialog service and the main window's DialogLayer: the service
// announces each dialog to open, the layer (QML singleton DialogRequests) shows it. With no layer
// connected there is nobody to answer, and the service completes its dialogs as dismissed (the
// layer attaches itself: HostedRequests).

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"
#include "shared/widgets/hosted_requests.h"
#include "shared/widgets/pending_dialog.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class DialogRequests : public HostedRequests {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  /// Not default-constructible on purpose: QML would make its own instance instead of calling create.
  explicit DialogRequests(QObject* parent) : HostedRequests(parent) {}
  static DialogRequests* create(QQmlEngine* qml, QJSEngine* js);

 signals:
  /// Open `dialog`; call its choose/submit/dismiss when it closes.
  void requested(qlm::PendingDialog* dialog);
};

inline const Provider<DialogRequests> dialogRequestsProvider{
    "dialogRequestsProvider", [](ProviderContainer&) { return std::make_shared<DialogRequests>(nullptr); }};

}  // namespace qlm
