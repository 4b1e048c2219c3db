#pragma once
// The import's state as the Import screen, the Tracks screen and the drop target read it (QML
// `Importer`): whether a scan runs and its progress line, the screen's own source tiles and what
// a tap on one does, and which pane the Import section shows in place of its tiles.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

#include "core/di/provider.h"
#include "features/import/import_service.h"
#include "features/import/import_sources.h"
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
  Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
  /// {icon, title, subtitle, actionable} of the five own sources, in order.
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
  /// Which pane the section shows (one of them is true); the phone screens win over the browser.
  Q_PROPERTY(bool showsSources READ showsSources NOTIFY paneChanged)
  Q_PROPERTY(bool showsPhoneShare READ showsPhoneShare NOTIFY paneChanged)
  Q_PROPERTY(bool showsPhoneLink READ showsPhoneLink NOTIFY paneChanged)
  Q_PROPERTY(bool showsCloudBrowser READ showsCloudBrowser NOTIFY paneChanged)
  /// Changes with every new opening of the pane shown (another drive, a new phone-link request),
  /// so that the pane starts afresh.
  Q_PROPERTY(int paneKey READ paneKey NOTIFY paneChanged)
  /// The CloudDriveId whose browser is shown.
  Q_PROPERTY(int cloudDrive READ cloudDrive NOTIFY paneChanged)

 public:
  explicit ImportScreenState(ProviderContainer& c);
  static ImportScreenState* create(QQmlEngine*, QJSEngine* js);

  bool scanning() const;
  bool cancelling() const;
  QString progressText() const;
  QVariantList tiles() const;
  ImportPane pane() const;
  bool showsSources() const { return pane() == ImportPane::sources; }
  bool showsPhoneShare() const { return pane() == ImportPane::phoneShare; }
  bool showsPhoneLink() const { return pane() == ImportPane::phoneLink; }
  bool showsCloudBrowser() const { return pane() == ImportPane::cloudBrowser; }
  int paneKey() const { return paneKey_; }
  int cloudDrive() const;

  /// A tap on tile `index` of `tiles`: a phone opens phone link with that peer, "This Computer"
  /// and "Files" pick and import; "Drag & Drop" does nothing.
  Q_INVOKABLE void chooseTile(int index);
  Q_INVOKABLE void pickFiles();
  Q_INVOKABLE void pickFolder();
  Q_INVOKABLE void cancelScan();

 signals:
  void progressChanged();
  /// The scan moved on or the interface language changed.
  void progressTextChanged();
  void tilesChanged();
  void paneChanged();

 private:
  void openingChanged();

  ProviderContainer& c_;
  std::shared_ptr<ScanService> scan_;
  int paneKey_ = 0;
};

inline const Provider<ImportScreenState> importScreenStateProvider{
    "importScreenStateProvider", [](ProviderContainer& c) { return std::make_shared<ImportScreenState>(c); }};

}  // namespace qlm
