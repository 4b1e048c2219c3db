#pragma once
// The backup file's suggested name and folder.
//
// Pure functions except backupFolder, which tests folders; any thread.

#include <QDate>
#include <QString>
#include <functional>

namespace qlm {

class PreferenceStore;

/// The preference that remembers the folder of the last backup saved.
inline constexpr const char* kBackupFolderKey = "backup_folder";

/// "QuilmeraBackup_" + the date as "MMM yy" in the interface language + ".qlm"; December 2026 in
/// English gives "QuilmeraBackup_Dec 26.qlm".
QString suggestedBackupName(const QDate& date, const QString& languageCode);

/// The path with the extension ".qlm" (an existing ".qlm" in any case is replaced by it).
QString backupPathFor(const QString& path);

/// The folder the save sheet starts in: the remembered one while it exists, else
/// `documentsFolder()`.
QString backupFolder(const PreferenceStore& preferences, const std::function<QString()>& documentsFolder);

/// The user's documents folder, else $USERPROFILE, else the current folder.
QString defaultDocumentsFolder();

/// The title of a folder: its base name, or the whole path when it has none (a drive's root).
QString folderTitle(const QString& folder);

}  // namespace qlm
