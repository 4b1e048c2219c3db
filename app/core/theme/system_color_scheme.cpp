/*
 * Reduces the portal's number to one light-or-dark flag and signals only when that flag flips.
 */
#include "core/theme/system_color_scheme.h"

#include "core/platform/desktop_portal_settings.h"

namespace qlm {

SystemColorScheme::SystemColorScheme()
    : desktop_(std::make_unique<DesktopPortalSettings>(QStringLiteral("org.freedesktop.appearance"),
                                                       QStringLiteral("color-scheme"),
                                                       QDBusConnection::sessionBus())) {
  // toUInt() gives 0 for a value it cannot convert, so such a value counts as light.
  connect(desktop_.get(), &DesktopPortalSettings::valueChanged, this,
          [this](const QVariant& value) { applyPortalValue(value.toUInt()); });
}

SystemColorScheme::~SystemColorScheme() = default;

void SystemColorScheme::applyPortalValue(uint value) {
  const bool dark = value == 1;
  // A move from 0 to 2 emits nothing, as both mean light.
  if (dark == prefersDark_) return;
  prefersDark_ = dark;
  emit changed();
}

}  // namespace qlm
