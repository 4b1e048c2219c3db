#pragma once
// A stand-in for the desktop's settings portal on a test's own bus: it owns the portal's name,
// answers Read from a table of settings (optionally wrapping each value twice, as older portals
// do) and sends SettingChanged when the test changes a setting.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>

namespace qlm::test {

class FakeSettingsPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  /// Takes the portal's name and object on `bus`, a connection of its own.
  explicit FakeSettingsPortal(const QDBusConnection& bus);
  ~FakeSettingsPortal() override;

  bool isUp() const { return up_; }
  /// How Read answers for `group`/`key`; not set, it answers the portal's "not found" error.
  void set(const QString& group, const QString& key, const QVariant& value) { values_[{group, key}] = value; }
  /// Answers Read with the value in a variant in a variant, as portals before version 2 do.
  void wrapTwice() { wrapTwice_ = true; }
  /// Sends SettingChanged for `group`/`key`. Read still answers what `set` gave, so that a Read
  /// that happens to arrive after the change cannot add a value of its own.
  void change(const QString& group, const QString& key, const QVariant& value);

 public slots:
  Q_SCRIPTABLE QDBusVariant Read(const QString& group, const QString& key);

 private:
  QDBusConnection bus_;
  bool up_ = false;
  bool wrapTwice_ = false;
  QHash<QPair<QString, QString>, QVariant> values_;
};

}  // namespace qlm::test
