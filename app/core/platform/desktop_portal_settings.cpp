#include "core/platform/desktop_portal_settings.h"

#include <QDBusAbstractInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace qlm {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr const char* kInterface = "org.freedesktop.portal.Settings";
constexpr int kReadTimeoutMs = 2000;

// The portal wraps a value in one or two variants, depending on its version.
QVariant unwrapped(QVariant v) {
  while (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  return v;
}
}  // namespace

/// The portal's Settings interface. Qt relays a D-Bus signal to the signal of the same name and
/// arguments declared here as soon as something connects to it, so the connection stays typed.
class PortalSettingsInterface : public QDBusAbstractInterface {
  Q_OBJECT

 public:
  explicit PortalSettingsInterface(const QDBusConnection& bus)
      : QDBusAbstractInterface(kService, kPath, kInterface, bus, nullptr) {
    setTimeout(kReadTimeoutMs);
  }

 signals:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

DesktopPortalSettings::DesktopPortalSettings(QString group, QString key, const QDBusConnection& bus)
    : group_(std::move(group)), key_(std::move(key)) {
  if (!bus.isConnected()) return;
  portal_ = std::make_unique<PortalSettingsInterface>(bus);
  connect(portal_.get(), &PortalSettingsInterface::SettingChanged, this,
          [this](const QString& group, const QString& key, const QDBusVariant& value) {
            if (group == group_ && key == key_) emit valueChanged(unwrapped(value.variant()));
          });
  auto* watcher = new QDBusPendingCallWatcher(portal_->asyncCall(QStringLiteral("Read"), group_, key_), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<QDBusVariant> reply = *w;
    if (!reply.isError()) emit valueChanged(unwrapped(reply.value().variant()));
    w->deleteLater();
  });
}

DesktopPortalSettings::~DesktopPortalSettings() = default;

}  // namespace qlm

#include "desktop_portal_settings.moc"
