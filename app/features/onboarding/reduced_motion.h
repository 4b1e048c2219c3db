#pragma once
// Whether the desktop asks programs to keep animations to a minimum (QML `ReducedMotion.asked`):
// GNOME's "enable-animations" setting as the freedesktop settings portal reports it, read once
// and followed as it changes. False when the portal is missing or says nothing.

#include <QtQml/qqmlregistration.h>
#include <QDBusVariant>
#include <QObject>

#include "core/di/provider.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ReducedMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool asked READ asked NOTIFY changed)

 public:
  /// `watchDesktop` false: never asks the desktop (tests set the value themselves).
  explicit ReducedMotion(bool watchDesktop);
  static ReducedMotion* create(QQmlEngine* qml, QJSEngine* js);

  bool asked() const { return asked_; }
  /// Applies the desktop's "enable-animations" value: false asks for reduced animations.
  void applyAnimationsEnabled(bool enabled);

 signals:
  void changed();

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  bool asked_ = false;
};

inline const Provider<ReducedMotion> reducedMotionProvider{
    "reducedMotionProvider", [](ProviderContainer&) { return std::make_shared<ReducedMotion>(true); }};

}  // namespace qlm
