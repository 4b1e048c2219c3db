#pragma once
// The settings screen's backup and restore rows. Each flow checks what may run, asks where to
// save (the save sheet) or which file to restore (the file dialog), asks before a restore
// replaces a library, starts the job on the backup controller without waiting and shows the
// progress sheet until the user closes it. While a job runs, either row only shows its progress.
//
//   Settings row (QML):  onClicked: BackupFlows.startBackup(settingsScreen)
//   C++:                 co_await flows.startBackup([&] { return screenIsShown; });
//
// UI thread. The flows report nothing of their own: the job reports in its sheet.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <functional>
#include <optional>

#include "core/utils/task.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class BackupController;
class BackupFileDialogs;
class BackupSheetsUi;
class Clock;
class DialogService;
class PreferenceStore;
class UserNotices;

/// What the flows ask of the library before a job.
struct BackupLibraryFacts {
  std::function<Task<int>()> backupTrackCount;
  std::function<bool()> hasLibrary;
  std::function<bool()> scanning;
};

class BackupFlows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  /// True while the screen that started a flow is still shown.
  using StillShown = std::function<bool()>;

  struct Parts {
    BackupController& controller;
    BackupLibraryFacts library;
    BackupSheetsUi& sheets;
    BackupFileDialogs& fileDialogs;
    DialogService& questions;
    UserNotices& notices;
    PreferenceStore& preferences;
    Clock& clock;
    std::function<QString()> languageCode;
    std::function<QString()> documentsFolder;
  };

  explicit BackupFlows(Parts parts);
  static BackupFlows* create(QQmlEngine* qml, QJSEngine* js);

  /// The flows for a settings screen `screen` (an item: it counts as shown while it exists and is
  /// visible). Return at once.
  Q_INVOKABLE void startBackup(QObject* screen);
  Q_INVOKABLE void startRestore(QObject* screen);

  /// The flows themselves; they complete when the flow ends.
  Task<void> startBackup(StillShown stillShown);
  Task<void> startRestore(StillShown stillShown);

  /// The save sheet's answer: the destination, or none when the user cancelled.
  Task<std::optional<QString>> askBackupPath(StillShown stillShown, qint64 tracks);

 private:
  Task<bool> confirmRestore(StillShown stillShown);
  Task<void> showProgress();

  Parts parts_;
};

}  // namespace qlm
