#pragma once
// The cloud accounts as the screens show them (QML singleton `CloudAccountsView`): a list model
// with one row per drive this build offers, signed in or not, and what a tap, the "Sign Out" pill
// and the tile's menu do. The Import screen's cloud tiles are its rows. The rows stay while
// accounts change (a sign-in, a sign-out, another language): only their values change, so a tile
// under the pointer is never made anew, nor laid out afresh, while the user clicks it.
// UI thread only; nothing here throws.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QVariantList>

#include "core/di/provider.h"
#include "features/import/cloud/cloud_drive_id.h"
#include "shared/widgets/menu_entry.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class CloudAccountsController;
struct CloudSession;

/// What a signed-in drive's tile, menu and settings row say of its account: the e-mail, else
/// "Connected".
QString cloudAccountText(const CloudSession& session);

class CloudAccountsView : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  /// `subtitle` is the account's text (cloudAccountText), or "Tap to sign in".
  enum Role { DriveRole = Qt::UserRole + 1, NameRole, LogoRole, SignedInRole, SubtitleRole };

  explicit CloudAccountsView(ProviderContainer& c, QObject* parent = nullptr);
  static CloudAccountsView* create(QQmlEngine*, QJSEngine* js);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  /// A tap on a drive: its browser when signed in, else the browser sign-in. `context` is the
  /// element that asked; the sign-in's error messages are shown only while it exists.
  Q_INVOKABLE void open(int drive, QObject* context);
  /// Signs the drive out at once, without asking.
  Q_INVOKABLE void signOut(int drive);
  /// The menu of a signed-in drive's tile: its account (disabled), a divider and "Sign Out"
  /// (value true); empty for a drive that is not signed in.
  Q_INVOKABLE QList<qlm::MenuEntry> menuEntries(int drive) const;
  /// The menu closed with `value`: "Sign Out" signs the drive out; anything else does nothing.
  Q_INVOKABLE void chooseMenuEntry(int drive, const QVariant& value);

 private:
  void refreshRows();

  ProviderContainer& c_;
  CloudAccountsController& accounts_;
  const QList<CloudDriveId> drives_;
};

inline const Provider<CloudAccountsView> cloudAccountsViewProvider{
    "cloudAccountsViewProvider", [](ProviderContainer& c) { return std::make_shared<CloudAccountsView>(c); }};

}  // namespace qlm
