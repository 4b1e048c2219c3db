#pragma once
// Notices: the application's short, self-dismissing messages ("Copied", the result of an import, a
// failed action). Services and controllers call showNotice; the NoticeHost element of the main
// window shows it above everything (dialogs and sheets included) for 1.5 s, and a newer notice
// replaces the one on screen at once. Notices never take input.
//
// The text is shown as given: pass it through qlm::tr first. A notice shown while no host is
// attached (during start-up, in a test without a window) is dropped silently; the host, the
// NoticeHost element, attaches itself (HostedRequests).
//
// From QML: Notices.showNotice(Qlm.tr("Theme changed"), "check"). UI thread only.

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>
#include <QString>

#include "core/di/provider.h"
#include "core/ui/user_notices.h"
#include "shared/widgets/hosted_requests.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class NoticeService : public HostedRequests, public UserNotices {
  Q_OBJECT

 public:
  explicit NoticeService(QObject* parent = nullptr) : HostedRequests(parent) {}

  /// Shows `text` with an optional icon: `icon` names a glyph of the kit's icon set
  /// (assets/icons/<name>.svg, for example "check", "error", "info"); `asset` is a picture's
  /// asset path or URL and wins over `icon` when both are given. Returns at once.
  Q_INVOKABLE void showNotice(const QString& text, const QString& icon = {},
                              const QString& asset = {}) override;

  /// The URL the host draws for a notice's icon (empty: no icon).
  static QString iconSource(const QString& icon, const QString& asset);

 signals:
  /// To the host: show this notice now, replacing any notice on screen.
  void noticeShown(const QString& text, const QString& iconSource);
};

inline const Provider<NoticeService> noticeServiceProvider{
    "noticeServiceProvider", [](ProviderContainer&) { return std::make_shared<NoticeService>(); }};

/// The QML singleton `Notices`: the container's notice service. A wrapper, because Qt 6.4 would
/// construct a default-constructible singleton itself instead of calling create.
struct NoticesSingleton {
  Q_GADGET
  QML_FOREIGN(qlm::NoticeService)
  QML_NAMED_ELEMENT(Notices)
  QML_SINGLETON

 public:
  static NoticeService* create(QQmlEngine* qml, QJSEngine* js);
};

}  // namespace qlm
