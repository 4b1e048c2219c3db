#pragma once
// The hand-over point between the dialog service and the main window's DialogLayer: the service
// announces each dialog to open, the layer (QML singleton DialogRequests) shows it. With no layer
// connected there is nobody to answer, and the service completes its dialogs as dismissed.

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>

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
  /// Not default-constructible on purpose: QML would make its own instance instead of calling create.
  explicit DialogRequests(QObject* parent) : QObject(parent) {}
  static DialogRequests* create(QQmlEngine* qml, QJSEngine* js);

  /// The layer registers itself here (QML signal handlers are not seen as connections).
  Q_INVOKABLE void attachHost(QObject* host);
  /// True while a layer or a C++ receiver listens.
  bool hasHost();

 signals:
  /// Open `dialog`; call its choose/submit/dismiss when it closes.
  void requested(qlm::PendingDialog* dialog);

 private:
  QList<QPointer<QObject>> hosts_;
};

inline const Provider<DialogRequests> dialogRequestsProvider{
    "dialogRequestsProvider", [](ProviderContainer&) { return std::make_shared<DialogRequests>(nullptr); }};

}  // namespace qlm
