/*
 * Keeps one flag, the inverse of a boolean desktop setting. Portal changes reach it through
 * applyAnimationsEnabled, which also works with no watcher.
 */
#include "core/theme/reduced_motion.h"

#include "core/di/qml_container.h"
#include "core/platform/desktop_portal_settings.h"

namespace qlm {

ReducedMotion::ReducedMotion(bool watchDesktop) {
  if (!watchDesktop) return;
  desktop_ = std::make_unique<DesktopPortalSettings>(QStringLiteral("org.gnome.desktop.interface"),
                                                     QStringLiteral("enable-animations"),
                                                     QDBusConnection::sessionBus());
  connect(desktop_.get(), &DesktopPortalSettings::valueChanged, this, [this](const QVariant& value) {
    // Other types are skipped: toBool() on an invalid variant gives false, which would count as a
    // request for less motion.
    if (value.typeId() == QMetaType::Bool) applyAnimationsEnabled(value.toBool());
  });
}

ReducedMotion::~ReducedMotion() = default;

ReducedMotion* ReducedMotion::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, reducedMotionProvider);
}

void ReducedMotion::applyAnimationsEnabled(bool enabled) {
  // With asked_ false, enabled == true gives false == false and returns silently.
  if (!enabled == asked_) return;
  asked_ = !enabled;
  emit changed();
}

}  // namespace qlm
