#pragma once
// Where the application keeps its data, by the rules of engine/data_folders.h, which the host
// shares. Tests point APPDATA and LOCALAPPDATA into a temporary folder.

#include <QProcessEnvironment>
#include <QString>

namespace qlm {

class AppFolders {
 public:
  /// The folders for `env` (by default the process environment). Creates nothing.
  static AppFolders fromEnvironment(
      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

  /// The local data root for a support folder: `folder` moved from under $APPDATA to under
  /// $LOCALAPPDATA when both are set and `folder` lies strictly below $APPDATA; else `folder`.
  /// Paths are compared exactly (Linux names are case-sensitive).
  static QString localRootFor(const QString& folder, const QProcessEnvironment& env);

  AppFolders(QString supportDir, QString localDataDir)
      : supportDir_(std::move(supportDir)), localDataDir_(std::move(localDataDir)) {}

  const QString& supportDir() const { return supportDir_; }
  const QString& localDataDir() const { return localDataDir_; }

 private:
  QString supportDir_;
  QString localDataDir_;
};

}  // namespace qlm
