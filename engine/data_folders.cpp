/*
 * Works out the data paths from the environment passed in, by text alone, without touching the
 * disk. dataFoldersFor picks a base folder, appends the company and product names, and passes the
 * result to localDataRootFor, which may move it to the local root.
 */
#include "engine/data_folders.h"

#include <QDir>

namespace qlm {

namespace {

constexpr char kCompanyFolder[] = "com.tessaran";
constexpr char kProductFolder[] = "Quilmera";

// Makes the path absolute and removes "." and ".." parts, so that paths can be compared as text.
QString clean(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

QString dataHome(const QProcessEnvironment& env) {
  const QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
  // The XDG base directory rules say a relative value is invalid and must be ignored.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  const QString home = env.value(QStringLiteral("HOME"), QDir::homePath());
  return home + QStringLiteral("/.local/share");
}

}  // namespace

DataFolders dataFoldersFor(const QProcessEnvironment& env) {
  const QString appData = env.value(QStringLiteral("APPDATA"));
  const QString base = appData.isEmpty() ? dataHome(env) : appData;
  const QString support = clean(base + QLatin1Char('/') + QLatin1String(kCompanyFolder) + QLatin1Char('/') +
                                QLatin1String(kProductFolder));
  return DataFolders{support, localDataRootFor(support, env)};
}

QString localDataRootFor(const QString& folder, const QProcessEnvironment& env) {
  const QString appData = env.value(QStringLiteral("APPDATA"));
  const QString localAppData = env.value(QStringLiteral("LOCALAPPDATA"));
  if (appData.isEmpty() || localAppData.isEmpty()) return folder;
  // With APPDATA=/r and LOCALAPPDATA=/l, /r/a/b gives "a/b" and becomes /l/a/b, while /r2/a gives
  // "../r2/a" and stays as it is.
  const QString relative = QDir(clean(appData)).relativeFilePath(clean(folder));
  const bool strictlyBelow = !relative.isEmpty() && relative != QStringLiteral(".") &&
                             relative != QStringLiteral("..") &&
                             !relative.startsWith(QStringLiteral("../")) && !QDir::isAbsolutePath(relative);
  if (!strictlyBelow) return folder;
  return clean(localAppData + QLatin1Char('/') + relative);
}

}  // namespace qlm
