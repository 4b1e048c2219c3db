#pragma once
// The hand-over point between the playlist sheets' C++ side and the window's PlaylistSheetLayer:
// C++ announces each sheet to open with the state it shows, the layer opens it and calls the
// state's close() when it goes. With no layer attached (tests, start-up) nobody can answer and
// the sheets complete at once as closed.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"
#include "features/playlists/sheets/add_to_playlist_state.h"
#include "features/playlists/sheets/track_picker_state.h"
#include "shared/widgets/hosted_requests.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class PlaylistSheetRequests : public HostedRequests {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit PlaylistSheetRequests(QObject* parent) : HostedRequests(parent) {}
  static PlaylistSheetRequests* create(QQmlEngine* qml, QJSEngine* js);

 signals:
  void addToPlaylistRequested(qlm::AddToPlaylistState* state);
  void trackPickerRequested(qlm::TrackPickerState* state);
};

inline const Provider<PlaylistSheetRequests> playlistSheetRequestsProvider{
    "playlistSheetRequestsProvider",
    [](ProviderContainer&) { return std::make_shared<PlaylistSheetRequests>(nullptr); }};

}  // namespace qlm
