/*
 * Gives the version, build and system texts from values fixed at build time and from the running
 * system.
 */
#include "features/settings/app_version.h"

#include <QSysInfo>

namespace qlm {

namespace {
const QString kVersion = QStringLiteral(QLM_VERSION);
const QString kBuildNumber = QStringLiteral(QLM_BUILD_NUMBER);
}  // namespace

QString appVersion() { return kVersion.isEmpty() ? QStringLiteral("?") : kVersion; }

QString appVersionWithBuild() {
  // Both parts are needed here: a version without a build number also gives "?", though appVersion
  // would still show it.
  if (kVersion.isEmpty() || kBuildNumber.isEmpty()) return QStringLiteral("?");
  return kVersion + QStringLiteral(" (") + kBuildNumber + QLatin1Char(')');
}

QString systemDescription() { return QStringLiteral("Linux ") + QSysInfo::prettyProductName(); }

QString supportAddress() { return QStringLiteral(QLM_SUPPORT_EMAIL); }

}  // namespace qlm
