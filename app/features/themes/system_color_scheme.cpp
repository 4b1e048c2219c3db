/*
 * Follows the desktop's colour scheme over the session bus. The constructor subscribes to the
 * portal's change signal and sends one asynchronous read; both answers are unwrapped and end in
 * applyPortalValue, which emits changed() only when the preference really flips.
 */
#include "features/themes/system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace qlm {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
uint unwrap(QVariant v) {
  // Peels variants until a plain value is left, however many there are. A value that is no number
  // gives 0, which counts as light.
  while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
    v = v.value<QDBusVariant>().variant();
  return v.toUInt();
}
}  // namespace

SystemColorScheme::SystemColorScheme() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Subscribed before the read is sent, so a change made while the reply is under way is not
  // missed.
  bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  read << kGroup << kKey;
  // The call does not block the constructor, and it gives up after 2000 ms. An error leaves the
  // preference as it stands.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<QDBusVariant> reply = *w;
    if (!reply.isError()) applyPortalValue(unwrap(reply.value().variant()));
    w->deleteLater();
  });
}

void SystemColorScheme::applyPortalValue(uint value) {
  const bool dark = value == 1;
  if (dark == prefersDark_) return;
  prefersDark_ = dark;
  emit changed();
}

void SystemColorScheme::onSettingChanged(const QString& group, const QString& key,
                                         const QDBusVariant& value) {
  // The portal's signal reports other settings too, so both the group and the key must match.
  if (group == kGroup && key == kKey) applyPortalValue(unwrap(value.variant()));
}

}  // namespace qlm
