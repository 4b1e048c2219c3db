#pragma once
// The cloud accounts as the screens show them (QML singleton `CloudAccountsView`): one entry per
// drive this build offers, signed in or not, with what a tap, the "Sign Out" pill and the tile's
// menu do. The Import screen's cloud tiles and the settings screen's account rows read it.
// UI thread only; nothing here throws.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

#include "core/di/provider.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class CloudAccountsController;
struct CloudSession;

/// What a signed-in drive's tile, menu and settings row say of its account: the e-mail, else
/// "Connected".
QString cloudAccountText(const CloudSession& session);

class CloudAccountsView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  /// Offered drives in order: {drive, name, logo, signedIn, signingIn, accountText, subtitle}.
  /// `accountText` is the e-mail or "Connected"; `subtitle` is that, or "Tap to sign in".
  Q_PROPERTY(QVariantList drives READ drives NOTIFY drivesChanged)

 public:
  explicit CloudAccountsView(ProviderContainer& c, QObject* parent = nullptr);
  static CloudAccountsView* create(QQmlEngine*, QJSEngine* js);

  QVariantList drives() const;

  /// A tap on a drive: its browser when signed in, else the browser sign-in. `context` is the
  /// element that asked; the sign-in's error messages are shown only while it exists.
  Q_INVOKABLE void open(int drive, QObject* context);
  /// Signs the drive out at once, without asking.
  Q_INVOKABLE void signOut(int drive);
  /// The menu of a signed-in drive's tile: its account (disabled), a divider and "Sign Out"
  /// (value true); empty for a drive that is not signed in.
  Q_INVOKABLE QVariantList menuEntries(int drive) const;
  /// The menu closed with `value`: "Sign Out" signs the drive out; anything else does nothing.
  Q_INVOKABLE void chooseMenuEntry(int drive, const QVariant& value);

 signals:
  void drivesChanged();

 private:
  ProviderContainer& c_;
  CloudAccountsController& accounts_;
};

inline const Provider<CloudAccountsView> cloudAccountsViewProvider{
    "cloudAccountsViewProvider", [](ProviderContainer& c) { return std::make_shared<CloudAccountsView>(c); }};

}  // namespace qlm
