#pragma once
// The library's lists and flags as QML reads them: `Library.allTracks`, `Library.selectedSection`
// and the rest. Every value belongs to the provider container.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "features/library/library_tracks.h"
#include "shared/navigation/screen_flags.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class LibraryContext : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Library)
  QML_SINGLETON
  Q_PROPERTY(qlm::LibraryTracks* allTracks READ allTracks CONSTANT)
  Q_PROPERTY(qlm::LibraryTracks* favoriteTracks READ favoriteTracks CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* selectedSection READ selectedSection CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* selectionMode READ selectionMode CONSTANT)

 public:
  explicit LibraryContext(ProviderContainer& c) : c_(c) {}
  static LibraryContext* create(QQmlEngine*, QJSEngine* js);

  LibraryTracks* allTracks() const { return &c_.read(allTracksProvider); }
  LibraryTracks* favoriteTracks() const { return &c_.read(favoriteTracksProvider); }
  StateCellBase* selectedSection() const { return &c_.read(selectedSectionProvider); }
  StateCellBase* selectionMode() const { return &c_.read(selectionModeProvider); }
  /// Shows the Import section (the empty lists' way in).
  Q_INVOKABLE void openImport() { c_.read(selectedSectionProvider).set(AppSection::importSrc); }

 private:
  ProviderContainer& c_;
};

inline const Provider<LibraryContext> libraryContextProvider{
    "libraryContextProvider", [](ProviderContainer& c) { return std::make_shared<LibraryContext>(c); }};

}  // namespace qlm
