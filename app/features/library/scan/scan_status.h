#pragma once
// The running import as the Tracks screen and the Import screen show it (QML `ScanStatus`):
// whether a scan runs, its progress line, and the cancel of the scan progress row.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <memory>

#include "core/di/provider.h"
#include "features/library/scan/scan_progress.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ScanService;

/// "Cancelling…", "Scanning…" before files are counted, else "Importing 10/40  (+7 new)".
QString scanProgressText(const ScanProgress& progress);

class ScanStatus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool scanning READ scanning NOTIFY progressChanged)
  Q_PROPERTY(bool cancelling READ cancelling NOTIFY progressChanged)
  Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)

 public:
  explicit ScanStatus(std::shared_ptr<ScanService> scan);
  static ScanStatus* create(QQmlEngine*, QJSEngine* js);

  bool scanning() const;
  bool cancelling() const;
  QString progressText() const;

  Q_INVOKABLE void cancelScan();

 signals:
  void progressChanged();
  /// The scan moved on or the interface language changed.
  void progressTextChanged();

 private:
  std::shared_ptr<ScanService> scan_;
};

std::shared_ptr<ScanStatus> makeScanStatus(ProviderContainer& c);

inline const Provider<ScanStatus> scanStatusProvider{"scanStatusProvider", makeScanStatus};

}  // namespace qlm
