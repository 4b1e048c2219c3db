#include "features/import/cloud/cloud_accounts_view.h"

#include <QPointer>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/utils/background_task.h"
#include "features/import/cloud/cloud_providers.h"
#include "shared/notices/notice_service.h"

namespace qlm {

QString cloudAccountText(const CloudSession& session) {
  return session.email.isEmpty() ? qlm::tr("Connected") : session.email;
}

CloudAccountsView::CloudAccountsView(ProviderContainer& c, QObject* parent)
    : QObject(parent), c_(c), accounts_(c.read(cloudAccountsProvider)) {
  connect(&accounts_, &CloudAccountsController::stateChanged, this, &CloudAccountsView::drivesChanged);
  connect(&L10n::instance(), &L10n::changed, this, &CloudAccountsView::drivesChanged);
}

CloudAccountsView* CloudAccountsView::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, cloudAccountsViewProvider);
}

QVariantList CloudAccountsView::drives() const {
  const CloudAccounts& state = accounts_.state();
  QVariantList drives;
  for (CloudDriveId drive : accounts_.available()) {
    const auto session = state.sessions.constFind(drive);
    const bool signedIn = session != state.sessions.constEnd();
    const QString account = signedIn ? cloudAccountText(*session) : QString();
    drives.append(QVariantMap{{"drive", int(drive)},
                              {"name", cloudDriveDisplayName(drive)},
                              {"logo", cloudDriveLogo(drive)},
                              {"signedIn", signedIn},
                              {"signingIn", state.isSigningIn(drive)},
                              {"accountText", account},
                              {"subtitle", signedIn ? account : qlm::tr("Tap to sign in")}});
  }
  return drives;
}

void CloudAccountsView::open(int drive, QObject* context) {
  runInBackground(
      c_.read(cloudSignInProvider).openCloudDrive(QPointer<QObject>(context), CloudDriveId(drive)), lcCloud,
      QStringLiteral("open a cloud drive"), &c_.read(noticeServiceProvider));
}

void CloudAccountsView::signOut(int drive) {
  runInBackground(accounts_.signOut(CloudDriveId(drive)), lcCloud,
                  QStringLiteral("sign out of a cloud drive"), &c_.read(noticeServiceProvider));
}

QVariantList CloudAccountsView::menuEntries(int drive) const {
  const auto session = accounts_.state().sessions.constFind(CloudDriveId(drive));
  if (session == accounts_.state().sessions.constEnd()) return {};
  return {QVariantMap{{"value", QVariant()}, {"label", cloudAccountText(*session)}, {"enabled", false}},
          QVariantMap{{"divider", true}},
          QVariantMap{{"value", true},
                      {"label", qlm::tr("Sign Out")},
                      {"icon", QStringLiteral("assets/icons/import/log-out.svg")},
                      {"destructive", true}}};
}

void CloudAccountsView::chooseMenuEntry(int drive, const QVariant& value) {
  if (value.typeId() == QMetaType::Bool && value.toBool()) signOut(drive);
}

}  // namespace qlm
