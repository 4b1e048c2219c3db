/*
 * Serves portal settings over D-Bus from a table in memory. The constructor exports the object
 * before it claims the service name, so a client that sees the name also finds the object. Read
 * looks values up in the table, while change only sends a signal.
 */
#include "support/fake_settings_portal.h"

#include <QDBusMessage>

namespace qlm::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
}  // namespace

FakeSettingsPortal::FakeSettingsPortal(const QDBusConnection& bus) : bus_(bus) {
  up_ = bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) &&
        bus_.registerService(kService);
}

FakeSettingsPortal::~FakeSettingsPortal() {
  bus_.unregisterService(kService);
  bus_.unregisterObject(kPath);
}

void FakeSettingsPortal::change(const QString& group, const QString& key, const QVariant& value) {
  QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
  // The signal's third argument is a D-Bus variant; without QDBusVariant a string would travel as
  // a plain string.
  signal << group << key << QVariant::fromValue(QDBusVariant(value));
  bus_.send(signal);
}

QDBusVariant FakeSettingsPortal::Read(const QString& group, const QString& key) {
  const auto found = values_.constFind({group, key});
  if (found == values_.constEnd()) {
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                   QStringLiteral("Requested setting not found"));
    // sendErrorReply has already answered the call, so this empty value is not sent.
    return {};
  }
  if (wrapTwice_) return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
  return QDBusVariant(*found);
}

}  // namespace qlm::test
