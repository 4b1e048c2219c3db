#pragma once
// The state of one phone-link screen: the controller and the request that opened the screen,
// both read once, and the view of the link that the screen lays out. Showing the screen starts a
// new link after the current turn of the event loop; destroying it stops the link it started
// (a newer screen that started its own link first is not stopped: the controller checks the
// owner), which also imports at once what still waits. The actions are the screen's buttons.
//
// Created by QML (the container comes from its engine) or by C++ with a container. UI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <memory>

#include "core/di/provider.h"
#include "features/import/phone_link/phone_link_view.h"

namespace qlm {

class PhoneLinkController;

class PhoneLinkScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(qlm::PhoneLinkState state READ state NOTIFY changed)
  Q_PROPERTY(qlm::PhoneLinkView view READ view NOTIFY changed)

 public:
  explicit PhoneLinkScreenState(QObject* parent = nullptr);
  /// For C++ callers and tests, with the container given.
  explicit PhoneLinkScreenState(ProviderContainer& c, QObject* parent = nullptr);
  ~PhoneLinkScreenState() override;

  void classBegin() override {}
  void componentComplete() override;

  const PhoneLinkState& state() const;
  const PhoneLinkView& view() const { return view_; }

  /// The back button: the Import section shows its sources again and this screen goes.
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void disconnect();
  /// "Send to Phone": the track picker, whose choice goes to the phone.
  Q_INVOKABLE void pickTracks();
  /// Sends the tracks to the phone; an empty choice changes nothing.
  void sendToPhone(const QStringList& trackIds);
  /// "Phone app not updated yet?": phone share with the queued (or the requested) tracks.
  Q_INVOKABLE void useOlderWay();

 signals:
  void changed();

 private:
  void attach(ProviderContainer& c);
  void refresh();

  ProviderContainer* c_ = nullptr;
  std::shared_ptr<PhoneLinkController> controller_;
  PhoneLinkOpening opening_;
  PhoneLinkView view_;
};

}  // namespace qlm
