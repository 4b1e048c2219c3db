#pragma once
// The Import screen's state (QML `Importer`): the screen's own source tiles and what a tap on one
// does, and which pane the Import section shows in place of its tiles. The running scan's progress
// is the library's (ScanStatus).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

#include "core/di/provider.h"
#include "features/import/import_service.h"
#include "features/import/import_sources.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ImportScreenState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Importer)
  QML_SINGLETON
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

 signals:
  void tilesChanged();
  void paneChanged();

 private:
  void openingChanged();

  ProviderContainer& c_;
  int paneKey_ = 0;
};

inline const Provider<ImportScreenState> importScreenStateProvider{
    "importScreenStateProvider", [](ProviderContainer& c) { return std::make_shared<ImportScreenState>(c); }};

}  // namespace qlm
