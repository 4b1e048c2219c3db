#pragma once
// The import's state as the Import screen, the Tracks screen and the drop target read it (QML
// `Importer`): whether a scan runs, its progress line, and the local sources' actions.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/di/provider.h"
#include "features/import/import_service.h"
#include "features/library/scan/scan_progress.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ScanService;

/// "Cancelling…", "Scanning…" before files are counted, else "Importing 10/40  (+7 new)".
QString scanProgressText(const ScanProgress& progress);

class ImportScreenState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Importer)
  QML_SINGLETON
  Q_PROPERTY(bool scanning READ scanning NOTIFY progressChanged)
  Q_PROPERTY(bool cancelling READ cancelling NOTIFY progressChanged)
  Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)

 public:
  explicit ImportScreenState(ProviderContainer& c);
  static ImportScreenState* create(QQmlEngine*, QJSEngine* js);

  bool scanning() const;
  bool cancelling() const;
  QString progressText() const;

  Q_INVOKABLE void pickFiles();
  Q_INVOKABLE void pickFolder();
  Q_INVOKABLE void cancelScan();

 signals:
  void progressChanged();

 private:
  ProviderContainer& c_;
  std::shared_ptr<ScanService> scan_;
};

inline const Provider<ImportScreenState> importScreenStateProvider{
    "importScreenStateProvider", [](ProviderContainer& c) { return std::make_shared<ImportScreenState>(c); }};

}  // namespace qlm
