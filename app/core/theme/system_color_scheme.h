#pragma once
// Whether the desktop prefers a dark look: the freedesktop portal's "color-scheme" setting
// (org.freedesktop.appearance), read once over D-Bus and followed as it changes. Light when the
// portal is missing or says nothing.

#include <QObject>
#include <memory>

#include "core/di/provider.h"

namespace qlm {

class DesktopPortalSettings;

class SystemColorScheme : public QObject {
  Q_OBJECT

 public:
  SystemColorScheme();
  ~SystemColorScheme() override;

  bool prefersDark() const { return prefersDark_; }

  /// Applies a portal value: 1 prefers dark; 0 (no preference) and 2 prefer light.
  void applyPortalValue(uint value);

 signals:
  void changed();

 private:
  bool prefersDark_ = false;
  std::unique_ptr<DesktopPortalSettings> desktop_;
};

inline const Provider<SystemColorScheme> systemColorSchemeProvider{
    "systemColorSchemeProvider", [](ProviderContainer&) { return std::make_shared<SystemColorScheme>(); }};

}  // namespace qlm
