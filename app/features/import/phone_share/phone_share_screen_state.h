#pragma once
// The state of one phone-share screen: the form (phone, direction, tracks to send, the iPhone's
// Wi-Fi name and password, the Android phone's address, the form's message), read once from the
// request that opened the screen and the stored choices, and the view of the controller's run.
// Destroying the screen cancels the run, so an exchange never outlives its screen; what arrived
// so far is imported by that cancel. The actions are the screen's buttons.
//
// Created by QML (the container comes from its engine) or by C++ with a container. UI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <memory>

#include "core/di/provider.h"
#include "features/import/phone_share/phone_share_view.h"

namespace qlm {

class PhoneShareController;

class PhoneShareScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool iphone READ iphone NOTIFY formChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY formChanged)
  Q_PROPERTY(QString ssid READ ssid WRITE setSsid NOTIFY formChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
  Q_PROPERTY(QString phoneIp READ phoneIp WRITE setPhoneIp NOTIFY formChanged)
  Q_PROPERTY(QStringList trackIds READ trackIds NOTIFY formChanged)
  Q_PROPERTY(QString error READ error NOTIFY formChanged)
  Q_PROPERTY(QString selectedText READ selectedText NOTIFY formChanged)
  Q_PROPERTY(bool canStart READ canStart NOTIFY formChanged)
  Q_PROPERTY(QString startLabel READ startLabel NOTIFY formChanged)
  Q_PROPERTY(QString stepOne READ stepOne NOTIFY formChanged)
  Q_PROPERTY(QString stepTwo READ stepTwo NOTIFY formChanged)
  Q_PROPERTY(qlm::PhoneShareState state READ state NOTIFY runChanged)
  Q_PROPERTY(qlm::PhoneShareView view READ view NOTIFY runChanged)

 public:
  explicit PhoneShareScreenState(QObject* parent = nullptr);
  /// For C++ callers and tests, with the container given.
  explicit PhoneShareScreenState(ProviderContainer& c, QObject* parent = nullptr);
  ~PhoneShareScreenState() override;

  void classBegin() override {}
  void componentComplete() override;

  bool iphone() const { return peer_ == SharePeer::iphone; }
  bool sending() const { return direction_ == ShareDirection::send; }
  QString ssid() const { return ssid_; }
  void setSsid(const QString& text);
  QString password() const { return password_; }
  void setPassword(const QString& text);
  QString phoneIp() const { return phoneIp_; }
  void setPhoneIp(const QString& text);
  QStringList trackIds() const { return trackIds_; }
  QString error() const { return error_; }
  QString selectedText() const;
  bool canStart() const;
  QString startLabel() const;
  QString stepOne() const;
  QString stepTwo() const;
  const PhoneShareState& state() const;
  const PhoneShareView& view() const { return view_; }

  /// The phone segments; choosing one also clears the form's message.
  Q_INVOKABLE void choosePeer(bool iphone);
  Q_INVOKABLE void chooseSending(bool sending);
  /// "Select Tracks": the track picker with the form's tracks chosen; "Done" makes its choice the
  /// form's, any other way out keeps the form's.
  Q_INVOKABLE void pickTracks();
  /// The track picker's confirmed choice.
  void pickedTracks(const QStringList& trackIds);
  /// The main button: checks an iPhone's Wi-Fi fields, stores the choices and starts the run.
  Q_INVOKABLE void start();
  Q_INVOKABLE void cancel();
  /// "Try Again" and "Done": back to the form, its fields as they were.
  Q_INVOKABLE void reset();
  /// The back button: the Import section shows its sources again and this screen goes.
  Q_INVOKABLE void close();

 signals:
  void formChanged();
  void runChanged();

 private:
  void attach(ProviderContainer& c);
  void refreshRun();
  void setField(QString& field, const QString& text);

  ProviderContainer* c_ = nullptr;
  std::shared_ptr<PhoneShareController> controller_;
  SharePeer peer_ = SharePeer::android;
  ShareDirection direction_ = ShareDirection::send;
  QStringList trackIds_;
  QString ssid_;
  QString password_;
  QString phoneIp_;
  QString error_;
  PhoneShareView view_;
};

}  // namespace qlm
