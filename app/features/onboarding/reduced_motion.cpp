/*
 * Follows the desktop's animation setting over the session bus without blocking the caller. The
 * first value comes from an asynchronous Read and later ones from the SettingChanged signal; both
 * are unwrapped, accepted if they are booleans and passed to applyAnimationsEnabled. Without a
 * bus, or with an error reply, asked_ keeps its value.
 */
#include "features/onboarding/reduced_motion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "core/di/qml_container.h"

namespace qlm {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant v) {
  while (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  return v;
}
}  // namespace

ReducedMotion::ReducedMotion(bool watchDesktop) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!watchDesktop || !bus.isConnected()) return;
  // Subscribed before the read is sent, so a change in between is not lost. SLOT matches by text
  // at run time: renaming the slot or changing its parameters breaks this without a compile error.
  bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  read << kGroup << kKey;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<QDBusVariant> reply = *w;
    // An error, which includes no answer within 2000 ms, gives an invalid variant that fails the
    // type test below.
    const QVariant value = reply.isError() ? QVariant() : unwrapped(reply.value().variant());
    if (value.typeId() == QMetaType::Bool) applyAnimationsEnabled(value.toBool());
    w->deleteLater();
  });
}

ReducedMotion* ReducedMotion::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, reducedMotionProvider);
}

void ReducedMotion::applyAnimationsEnabled(bool enabled) {
  // asked_ is the inverse of the setting: enabled true while asked_ is false is no change and
  // emits nothing.
  if (!enabled == asked_) return;
  asked_ = !enabled;
  emit changed();
}

void ReducedMotion::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  const QVariant v = unwrapped(value.variant());
  // The signal reports other desktop settings as well, so group and key must both match.
  if (group == kGroup && key == kKey && v.typeId() == QMetaType::Bool) applyAnimationsEnabled(v.toBool());
}

}  // namespace qlm
