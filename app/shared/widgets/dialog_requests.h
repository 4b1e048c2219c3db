#pragma once
// The hand-over point between the dialog service and the main window's DialogLayer: the service
// announces each dialog to open, the layer (QML singleton DialogRequests) shows it. With no layer
// connected there is nobody to answer, and the service completes its dialogs as dismissed.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/di/provider.h"
#include "shared/widgets/pending_dialog.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class DialogRequests : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  DialogRequests() = default;
  static DialogRequests* create(QQmlEngine* qml, QJSEngine* js);

  /// True while a layer listens.
  bool hasHost() const;

 signals:
  /// Open `dialog`; call its choose/submit/dismiss when it closes.
  void requested(qlm::PendingDialog* dialog);
};

inline const Provider<DialogRequests> dialogRequestsProvider{
    "dialogRequestsProvider", [](ProviderContainer&) { return std::make_shared<DialogRequests>(); }};

}  // namespace qlm
