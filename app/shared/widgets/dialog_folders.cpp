/*
 * Keeps the folder of the last pick in one preference and falls back to standard folders when that
 * one cannot be used.
 */
#include "shared/widgets/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/ui/background_task.h"

namespace qlm {

DialogFolders::DialogFolders(std::shared_ptr<PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

QString DialogFolders::startFolder() const {
  const QString last = preferences_->getString(QString::fromLatin1(kPreferenceKey)).value_or(QString());
  // The folder may have gone since it was stored, so it is checked on each call.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
  return QDir::homePath();
}

void DialogFolders::remember(const QStringList& picked, bool pickedFolder) {
  if (picked.isEmpty()) return;
  const QFileInfo first(picked.first());
  // A picked file /a/b/song.mp3 gives /a/b, and cleanPath drops a folder's trailing slash, so the
  // comparison below finds an unchanged folder and skips the write.
  const QString folder = QDir::cleanPath(pickedFolder ? first.absoluteFilePath() : first.absolutePath());
  if (preferences_->getString(QString::fromLatin1(kPreferenceKey)) == folder) return;
  runInBackground(preferences_->setString(QString::fromLatin1(kPreferenceKey), folder), lcPrefs,
                  QStringLiteral("remember the dialog's folder"));
}

}  // namespace qlm
