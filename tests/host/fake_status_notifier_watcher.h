#pragma once
// The desktop's side of tray icons (org.kde.StatusNotifierWatcher), as a panel offers it: it
// records the services of the icons that register with it.

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

namespace qlm::test {

class FakeStatusNotifierWatcher : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  explicit FakeStatusNotifierWatcher(QObject* exported) : QDBusAbstractAdaptor(exported) {}
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const { return items_; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    items_ << (service.startsWith('/') ? message.service() : service);
    emit StatusNotifierItemRegistered(items_.last());
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  QStringList items_;
};

}  // namespace qlm::test
