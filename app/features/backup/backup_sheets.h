#pragma once
// The backup's two sheets as the flows ask for them, and their hand-over to the main window's
// BackupSheetLayer: the save sheet (BackupSaveDialog) and the progress and result sheet
// (BackupDialog), which follows the backup controller by itself. With no layer attached there is
// nobody to show them, and both complete at once as closed.
//
// UI thread.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "shared/widgets/hosted_requests.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class BackupSaveSheet;

/// What the flows need of the sheets; tests script it.
class BackupSheetsUi {
 public:
  virtual ~BackupSheetsUi() = default;
  /// Shows `sheet` until it finishes (the sheet's result is the answer).
  virtual Task<void> showSaveSheet(BackupSaveSheet& sheet) = 0;
  /// Shows the progress and result sheet until it is closed.
  virtual Task<void> showProgress() = 0;
};

/// One shown progress sheet: the layer calls `close` when it goes.
class BackupProgressSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by the backup flows")
 public:
  using QObject::QObject;
  Q_INVOKABLE void close();
  bool isClosed() const { return closed_; }
 signals:
  void closed();

 private:
  bool closed_ = false;
};

class BackupSheets : public HostedRequests, public BackupSheetsUi {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit BackupSheets(QObject* parent) : HostedRequests(parent) {}
  static BackupSheets* create(QQmlEngine* qml, QJSEngine* js);

  Task<void> showSaveSheet(BackupSaveSheet& sheet) override;
  Task<void> showProgress() override;

 signals:
  void saveSheetRequested(qlm::BackupSaveSheet* sheet);
  void progressSheetRequested(qlm::BackupProgressSheet* sheet);
};

inline const Provider<BackupSheets> backupSheetsProvider{
    "backupSheetsProvider", [](ProviderContainer&) { return std::make_shared<BackupSheets>(nullptr); }};

}  // namespace qlm
