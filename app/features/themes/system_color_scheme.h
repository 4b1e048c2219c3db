#pragma once
// Whether the desktop prefers a dark look: the freedesktop portal's "color-scheme" setting
// (org.freedesktop.appearance), read once over D-Bus and followed as it changes. Light when the
// portal is missing or says nothing.

#include <QDBusVariant>
#include <QObject>

#include "core/di/provider.h"

namespace qlm {

class SystemColorScheme : public QObject {
  Q_OBJECT

 public:
  SystemColorScheme();

  bool prefersDark() const { return prefersDark_; }

  /// Applies a portal value: 1 prefers dark; 0 (no preference) and 2 prefer light.
  void applyPortalValue(uint value);

 signals:
  void changed();

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  bool prefersDark_ = false;
};

inline const Provider<SystemColorScheme> systemColorSchemeProvider{
    "systemColorSchemeProvider", [](ProviderContainer&) { return std::make_shared<SystemColorScheme>(); }};

}  // namespace qlm
