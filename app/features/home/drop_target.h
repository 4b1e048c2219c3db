#pragma once
// The main window as a drop target (QML `DropTarget`): whether files are dragged over it, and the
// hand-over of what is dropped to the import.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>

#include "shared/navigation/screen_flags.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class DropTarget : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qlm::StateCellBase* hover READ hover CONSTANT)

 public:
  explicit DropTarget(ProviderContainer& c, QObject* parent = nullptr);
  static DropTarget* create(QQmlEngine* qml, QJSEngine* js);

  StateCellBase* hover() const { return &c_.read(dropHoverProvider); }

  Q_INVOKABLE void dragEntered();
  Q_INVOKABLE void dragLeft();
  /// Hands the local paths of the dropped URLs, in order, to the import; nothing when none.
  Q_INVOKABLE void dropped(const QList<QUrl>& urls);

 private:
  ProviderContainer& c_;
};

inline const Provider<DropTarget> dropTargetProvider{
    "dropTargetProvider", [](ProviderContainer& c) { return std::make_shared<DropTarget>(c); }};

}  // namespace qlm
