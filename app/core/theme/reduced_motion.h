#pragma once
// Whether the desktop asks programs to keep animations to a minimum (QML `ReducedMotion.asked`):
// GNOME's "enable-animations" setting as the freedesktop settings portal reports it, read once
// and followed as it changes. False when the portal is missing or says nothing.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <memory>

#include "core/di/provider.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class DesktopPortalSettings;

class ReducedMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool asked READ asked NOTIFY changed)

 public:
  /// `watchDesktop` false: never asks the desktop (tests set the value themselves).
  explicit ReducedMotion(bool watchDesktop);
  ~ReducedMotion() override;
  static ReducedMotion* create(QQmlEngine* qml, QJSEngine* js);

  bool asked() const { return asked_; }
  /// Applies the desktop's "enable-animations" value: false asks for reduced animations.
  void applyAnimationsEnabled(bool enabled);

 signals:
  void changed();

 private:
  bool asked_ = false;
  std::unique_ptr<DesktopPortalSettings> desktop_;  // null when not watching
};

inline const Provider<ReducedMotion> reducedMotionProvider{
    "reducedMotionProvider", [](ProviderContainer&) { return std::make_shared<ReducedMotion>(true); }};

}  // namespace qlm
