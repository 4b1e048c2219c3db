/*
 * Presents the cloud accounts to QML as a list model with a fixed set of rows. The rows are the
 * drives offered at construction, and each value is read from the accounts controller when the
 * view asks for it, so no copy can go stale. Account and language changes only announce new data
 * for the existing rows. Taps and menu choices start background tasks, with the notice service
 * handed along.
 */
#include "features/import/cloud/cloud_accounts_view.h"

#include <QPointer>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "features/import/cloud/cloud_providers.h"
#include "shared/notices/notice_service.h"
#include "shared/widgets/menu_builder.h"

namespace qlm {

QString cloudAccountText(const CloudSession& session) {
  return session.email.isEmpty() ? qlm::tr("Connected") : session.email;
}

// The members are initialised in the order of their declaration, so `accounts_` is ready when
// `drives_` asks it for the offered drives.
CloudAccountsView::CloudAccountsView(ProviderContainer& c, QObject* parent)
    : QAbstractListModel(parent),
      c_(c),
      accounts_(c.read(cloudAccountsProvider)),
      drives_(accounts_.available()) {
  connect(&accounts_, &CloudAccountsController::stateChanged, this, &CloudAccountsView::refreshRows);
  connect(&L10n::instance(), &L10n::changed, this, &CloudAccountsView::refreshRows);
}

CloudAccountsView* CloudAccountsView::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, cloudAccountsViewProvider);
}

int CloudAccountsView::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : int(drives_.size());
}

QVariant CloudAccountsView::data(const QModelIndex& index, int role) const {
  // Turns away invalid indexes, rows out of range and indexes with a parent, so the row lookup
  // below stays within `drives_`.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const CloudDriveId drive = drives_[index.row()];
  const CloudAccounts& state = accounts_.state();
  const auto session = state.sessions.constFind(drive);
  const bool signedIn = session != state.sessions.constEnd();
  switch (role) {
    case DriveRole:
      return int(drive);
    case Qt::DisplayRole:
    case NameRole:
      return cloudDriveDisplayName(drive);
    case LogoRole:
      return cloudDriveLogo(drive);
    case SignedInRole:
      return signedIn;
    case SubtitleRole:
      // The iterator is read only when signed in; otherwise it is the end iterator and must not be
      // dereferenced.
      return signedIn ? cloudAccountText(*session) : qlm::tr("Tap to sign in");
    default:
      return {};
  }
}

QHash<int, QByteArray> CloudAccountsView::roleNames() const {
  return {{DriveRole, "drive"},
          {NameRole, "name"},
          {LogoRole, "logo"},
          {SignedInRole, "signedIn"},
          {SubtitleRole, "subtitle"}};
}

void CloudAccountsView::refreshRows() {
  // With no drives the last row would be -1, an invalid index, so nothing is emitted. Without a
  // role list the signal covers every role, which a language change needs.
  if (!drives_.isEmpty()) emit dataChanged(index(0), index(int(drives_.size()) - 1));
}

void CloudAccountsView::open(int drive, QObject* context) {
  // The guarded pointer becomes null if the asking element is destroyed while the sign-in is still
  // running.
  runInBackground(
      c_.read(cloudSignInProvider).openCloudDrive(QPointer<QObject>(context), CloudDriveId(drive)), lcCloud,
      QStringLiteral("open a cloud drive"), &c_.read(noticeServiceProvider));
}

void CloudAccountsView::signOut(int drive) {
  runInBackground(accounts_.signOut(CloudDriveId(drive)), lcCloud,
                  QStringLiteral("sign out of a cloud drive"), &c_.read(noticeServiceProvider));
}

QList<MenuEntry> CloudAccountsView::menuEntries(int drive) const {
  // state() returns a reference, so this iterator and the end iterator below belong to the same
  // map.
  const auto session = accounts_.state().sessions.constFind(CloudDriveId(drive));
  if (session == accounts_.state().sessions.constEnd()) return {};
  // The account line carries an empty value and "Sign Out" carries true, which is how
  // chooseMenuEntry() tells them apart.
  return MenuBuilder()
      .item(QVariant(), cloudAccountText(*session))
      .enabled(false)
      .divider()
      .item(true, qlm::tr("Sign Out"), QStringLiteral("assets/icons/import/log-out.svg"))
      .destructive()
      .entries();
}

void CloudAccountsView::chooseMenuEntry(int drive, const QVariant& value) {
  // The type is checked because toBool() would also accept other values, such as the number 1. An
  // empty value, as of the account line, fails the check.
  if (value.typeId() == QMetaType::Bool && value.toBool()) signOut(drive);
}

}  // namespace qlm
