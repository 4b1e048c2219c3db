#include "features/playlists/sheets/sheet_requests.h"

#include <QMetaMethod>

#include "core/di/qml_container.h"

namespace qlm {

PlaylistSheetRequests* PlaylistSheetRequests::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, playlistSheetRequestsProvider);
}

void PlaylistSheetRequests::attachHost(QObject* host) { hosts_.append(host); }

bool PlaylistSheetRequests::hasHost() {
  hosts_.removeAll(nullptr);
  return !hosts_.isEmpty() ||
         isSignalConnected(QMetaMethod::fromSignal(&PlaylistSheetRequests::addToPlaylistRequested)) ||
         isSignalConnected(QMetaMethod::fromSignal(&PlaylistSheetRequests::trackPickerRequested));
}

}  // namespace qlm
