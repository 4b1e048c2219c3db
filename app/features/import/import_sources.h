#pragma once
// The Import screen's own sources, in order: the two phones, a folder of this computer, single
// files, and drag and drop (information only); the cloud drives follow them (CloudAccountsView).
// Also which pane the Import section shows in place of its tiles.

#include <QList>
#include <QString>

namespace qlm {

enum class ImportSource { iphone, android, thisComputer, files, dragAndDrop };

struct ImportTile {
  ImportSource source = ImportSource::dragAndDrop;
  QString icon;
  QString title;
  QString subtitle;
  bool actionable = false;  ///< a tap does something (and a chevron shows)
  bool operator==(const ImportTile&) const = default;
};

/// The five tiles, translated into the interface language.
QList<ImportTile> importSourceTiles();

enum class ImportPane { sources, phoneShare, phoneLink, cloudBrowser };

/// Phone share wins over phone link, which wins over the cloud browser.
ImportPane importPane(bool phoneShareOpen, bool phoneLinkOpen, bool cloudBrowserOpen);

}  // namespace qlm
