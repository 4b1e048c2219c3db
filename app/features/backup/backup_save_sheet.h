#pragma once
// The save sheet of a backup, as its QML view sees it: the suggested file name, the track count
// and the folder, which "Change" replaces through the folder dialog. "Save" asks before an
// existing file of that name is replaced, then closes the sheet with the destination.
//
// UI thread; made by the backup flows, borrowed by QML until it is done.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <optional>

#include "core/utils/task.h"

namespace qlm {

class BackupFileDialogs;
class DialogService;

class BackupSaveSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by the backup flows")
  Q_PROPERTY(QString suggestedName READ suggestedName CONSTANT)
  Q_PROPERTY(qint64 tracks READ tracks CONSTANT)
  Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
  Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY folderChanged)

 public:
  BackupSaveSheet(QString suggestedName, QString folder, qint64 tracks, BackupFileDialogs& dialogs,
                  DialogService& questions);

  QString suggestedName() const { return suggestedName_; }
  qint64 tracks() const { return tracks_; }
  QString folder() const { return folder_; }
  QString folderTitle() const;

  /// "Change": the folder dialog, starting in the current folder.
  Q_INVOKABLE void change();
  /// "Save", Enter.
  Q_INVOKABLE void save();
  /// "Cancel", Escape, a click beside the sheet.
  Q_INVOKABLE void dismiss();

  Task<void> changeFolder();
  Task<void> confirmAndSave();

  bool isDone() const { return done_; }
  /// The destination it closed with; none when dismissed.
  const std::optional<QString>& result() const { return result_; }

 signals:
  void folderChanged();
  /// Emitted once when the sheet is to close (isDone() is true then).
  void finished();

 private:
  void finish(std::optional<QString> destination);

  QString suggestedName_;
  QString folder_;
  qint64 tracks_;
  BackupFileDialogs& dialogs_;
  DialogService& questions_;
  bool done_ = false;
  std::optional<QString> result_;
};

}  // namespace qlm
