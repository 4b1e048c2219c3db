/*
 * Builds the names and folders that the backup's save sheet and dialogs show. Nothing is written
 * to disk here, and each function works from its arguments alone, except that the folder functions
 * also look at the file system or the environment.
 */
#include "features/backup/backup_names.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "core/prefs/preference_store.h"

namespace qlm {
namespace {

// Maps the interface codes that carry a region or script to a locale with a territory, so
// "zh-Hant" is looked up as "zh_TW"; a plain code such as "de" passes through unchanged.
QString dateLocaleOf(const QString& languageCode) {
  if (languageCode == QStringLiteral("pt-BR")) return QStringLiteral("pt_BR");
  if (languageCode == QStringLiteral("pt-PT")) return QStringLiteral("pt_PT");
  if (languageCode == QStringLiteral("zh-Hans")) return QStringLiteral("zh_CN");
  if (languageCode == QStringLiteral("zh-Hant")) return QStringLiteral("zh_TW");
  return languageCode;
}

}  // namespace

QString suggestedBackupName(const QDate& date, const QString& languageCode) {
  // A code without locale data gives the C locale, whose month names are English.
  const QLocale locale(dateLocaleOf(languageCode));
  return QStringLiteral("QuilmeraBackup_") + locale.toString(date, QStringLiteral("MMM yy")) +
         QStringLiteral(".qlm");
}

QString backupPathFor(const QString& path) {
  QString base = path;
  // Case is ignored only for the test: "My.QLM" loses four characters and ends as "My.qlm", not
  // "My.QLM.qlm".
  if (base.toLower().endsWith(QStringLiteral(".qlm"))) base.chop(4);
  return base + QStringLiteral(".qlm");
}

QString backupFolder(const PreferenceStore& preferences, const std::function<QString()>& documentsFolder) {
  const std::optional<QString> saved = preferences.getString(QString::fromLatin1(kBackupFolderKey));
  // The remembered folder may have been deleted since, or be on a drive that is gone.
  if (saved && !saved->isEmpty() && QFileInfo(*saved).isDir()) return *saved;
  return documentsFolder();
}

QString defaultDocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty()) return documents;
  const QString profile = qEnvironmentVariable("USERPROFILE");
  if (!profile.isEmpty()) return profile;
  return QDir::currentPath();
}

QString folderTitle(const QString& folder) {
  // cleanPath drops a trailing slash, without which "D:/Music/" would have an empty file name
  // instead of "Music".
  const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
  return name.isEmpty() ? folder : name;
}

}  // namespace qlm
