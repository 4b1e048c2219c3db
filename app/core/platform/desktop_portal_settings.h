#pragma once
// One setting of the desktop, as the freedesktop settings portal (org.freedesktop.portal.Settings
// on org.freedesktop.portal.Desktop) reports it: read once over D-Bus and followed through the
// portal's SettingChanged signal. A missing bus, a missing portal or a setting the portal does not
// know give no value at all, so the caller keeps its default.
//
// UI thread only; owned by the feature that follows the setting.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace qlm {

class PortalSettingsInterface;

class DesktopPortalSettings : public QObject {
  Q_OBJECT

 public:
  /// Starts reading `group`'s `key` ("org.freedesktop.appearance", "color-scheme") on `bus`.
  DesktopPortalSettings(QString group, QString key, const QDBusConnection& bus);
  ~DesktopPortalSettings() override;

 signals:
  /// The setting's value, out of the variants the portal wraps it in: the first answer and then
  /// every change. Its type is the portal's (bool, uint, string, ...); the caller checks it.
  void valueChanged(const QVariant& value);

 private:
  QString group_;
  QString key_;
  std::unique_ptr<PortalSettingsInterface> portal_;  // null without a bus
};

}  // namespace qlm
