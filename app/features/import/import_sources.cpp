/*
 * Builds the fixed list of import tiles and picks one pane from three open flags. Neither function
 * keeps state: the tile texts are looked up at each call, so a list already built keeps the texts
 * it was built with.
 */
#include "features/import/import_sources.h"

#include "core/l10n/tr.h"

namespace qlm {

QList<ImportTile> importSourceTiles() {
  const QString phones = qlm::tr("Transfer tracks");
  return {
      {ImportSource::iphone, "assets/icons/import/phone.svg", "iPhone", phones, true},
      {ImportSource::android, "assets/icons/import/android.svg", "Android", phones, true},
      {ImportSource::thisComputer, "assets/icons/import/computer.svg", qlm::tr("This Computer"),
       qlm::tr("Import a folder of music files"), true},
      {ImportSource::files, "assets/icons/lists/folder.svg", qlm::tr("Files"),
       qlm::tr("Pick individual audio files"), true},
      {ImportSource::dragAndDrop, "assets/icons/lists/download.svg", qlm::tr("Drag & Drop"),
       qlm::tr("Drop files or folders anywhere in this window"), false},
  };
}

// The order of the tests is the priority: with phoneLinkOpen and cloudBrowserOpen both true, the
// second test returns phoneLink.
ImportPane importPane(bool phoneShareOpen, bool phoneLinkOpen, bool cloudBrowserOpen) {
  if (phoneShareOpen) return ImportPane::phoneShare;
  if (phoneLinkOpen) return ImportPane::phoneLink;
  if (cloudBrowserOpen) return ImportPane::cloudBrowser;
  return ImportPane::sources;
}

}  // namespace qlm
