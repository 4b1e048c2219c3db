/*
 * Feeds the Import screen in QML with its source tiles, the pane shown in their place and the
 * actions behind a tap. A flag change just emits paneChanged(), while a change in a phone request
 * or in the chosen cloud drive first raises `paneKey_`, so the pane counts as new even if its kind
 * stays the same. Picking runs as a background task, and chooseTile() returns without waiting for
 * it.
 */
#include "features/import/import_screen_state.h"

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "features/import/cloud/cloud_browser_opening.h"
#include "features/import/phone_share/phone_share_opening.h"
#include "shared/navigation/phone_link_opening.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"

namespace qlm {

ImportScreenState::ImportScreenState(ProviderContainer& c) : c_(c) {
  // tiles() builds its list on each read, so this signal is all QML needs to fetch fresh texts.
  connect(&L10n::instance(), &L10n::changed, this, &ImportScreenState::tilesChanged);
  for (const auto* flag : {&phoneShareOpenProvider, &phoneLinkOpenProvider, &cloudBrowserOpenProvider})
    connect(&c.read(*flag), &StateCellBase::changed, this, &ImportScreenState::paneChanged);
  connect(&c.read(phoneLinkOpeningProvider), &StateCellBase::changed, this,
          &ImportScreenState::openingChanged);
  connect(&c.read(phoneShareOpeningProvider), &StateCellBase::changed, this,
          &ImportScreenState::openingChanged);
  connect(&c.read(cloudBrowserDriveProvider), &StateCellBase::changed, this,
          &ImportScreenState::openingChanged);
}

ImportScreenState* ImportScreenState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, importScreenStateProvider);
}

QVariantList ImportScreenState::tiles() const {
  QVariantList tiles;
  // The source is left out of the map. A tap comes back as a position, so the order here must
  // match the list that chooseTile() indexes.
  for (const ImportTile& tile : importSourceTiles()) {
    tiles.append(QVariantMap{{"icon", tile.icon},
                             {"title", tile.title},
                             {"subtitle", tile.subtitle},
                             {"actionable", tile.actionable}});
  }
  return tiles;
}

ImportPane ImportScreenState::pane() const {
  return importPane(c_.read(phoneShareOpenProvider).get(), c_.read(phoneLinkOpenProvider).get(),
                    c_.read(cloudBrowserOpenProvider).get());
}

// Gives the stored drive whichever pane is showing, so read it together with showsCloudBrowser().
int ImportScreenState::cloudDrive() const { return int(c_.read(cloudBrowserDriveProvider).get()); }

void ImportScreenState::openingChanged() {
  // The key must rise before the signal, since bindings read it while the signal is emitted. At
  // key 4, a new request makes it 5; a flag change alone leaves it at 5.
  ++paneKey_;
  emit paneChanged();
}

void ImportScreenState::chooseTile(int index) {
  const QList<ImportTile> tiles = importSourceTiles();
  // The index comes from QML, so -1 or a value equal to the list's size is ignored.
  if (index < 0 || index >= tiles.size()) return;
  // Choosing by source and not by position keeps each action with its tile if the list is
  // reordered.
  switch (tiles[index].source) {
    case ImportSource::iphone:
      openPhoneLink(c_, PhoneLinkOpening{SharePeer::iphone, {}});
      break;
    case ImportSource::android:
      openPhoneLink(c_, PhoneLinkOpening{SharePeer::android, {}});
      break;
    case ImportSource::thisComputer:
      pickFolder();
      break;
    case ImportSource::files:
      pickFiles();
      break;
    case ImportSource::dragAndDrop:
      break;
  }
}

void ImportScreenState::pickFiles() {
  runInBackground(c_.read(importServiceProvider).pickAndImportFiles(), lcImport,
                  QStringLiteral("import picked files"), &c_.read(noticeServiceProvider));
}
void ImportScreenState::pickFolder() {
  runInBackground(c_.read(importServiceProvider).pickAndImportFolder(), lcImport,
                  QStringLiteral("import a picked folder"), &c_.read(noticeServiceProvider));
}

}  // namespace qlm
