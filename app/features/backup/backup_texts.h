#pragma once
// The wording of the progress and result sheet, from the controller's state alone: the title, the
// detail lines and the percentage. The sheet's QML only places them.
//
// Pure functions of their arguments (through the translation function); UI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace qlm {

class BackupTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;

  /// `phase`, `error` and `reason` as BackupController names them; `restoredTracks` -1 without a
  /// summary.
  Q_INVOKABLE static QString title(const QString& phase, bool restore, qint64 restoredTracks);
  /// A failure says what the user can act on: a full disk, a running import, the folder to save
  /// in (missing or refusing the file), a file that is not a backup, is damaged, is locked with
  /// another password or cannot be read. Anything else is "Something went wrong.".
  Q_INVOKABLE static QString detail(const QString& phase, bool restore, const QString& error,
                                    const QString& reason, qint64 tracks, qint64 restoredTracks);
  /// The whole part of 100 × progress, held to 0..100, and " %": 0.999 shows "99 %".
  Q_INVOKABLE static QString percent(double progress);
};

}  // namespace qlm
