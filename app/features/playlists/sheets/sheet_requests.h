#pragma once
// The hand-over point between the playlist sheets' C++ side and the window's PlaylistSheetLayer:
// C++ announces each sheet to open with the state it shows, the layer opens it and calls the
// state's close() when it goes. With no layer attached (tests, start-up) nobody can answer and
// the sheets complete at once as closed.

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>

#include "core/di/provider.h"
#include "features/playlists/sheets/add_to_playlist_state.h"
#include "features/playlists/sheets/track_picker_state.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class PlaylistSheetRequests : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit PlaylistSheetRequests(QObject* parent) : QObject(parent) {}
  static PlaylistSheetRequests* create(QQmlEngine* qml, QJSEngine* js);

  /// The layer registers itself here (QML signal handlers are not seen as connections).
  Q_INVOKABLE void attachHost(QObject* host);
  /// True while a layer or a C++ receiver listens.
  bool hasHost();

 signals:
  void addToPlaylistRequested(qlm::AddToPlaylistState* state);
  void trackPickerRequested(qlm::TrackPickerState* state);

 private:
  QList<QPointer<QObject>> hosts_;
};

inline const Provider<PlaylistSheetRequests> playlistSheetRequestsProvider{
    "playlistSheetRequestsProvider",
    [](ProviderContainer&) { return std::make_shared<PlaylistSheetRequests>(nullptr); }};

}  // namespace qlm
