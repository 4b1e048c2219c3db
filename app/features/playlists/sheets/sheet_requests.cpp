/*
 * Gives QML the same request object that C++ reads from the container.
 */
#include "features/playlists/sheets/sheet_requests.h"

#include "core/di/qml_container.h"

namespace qlm {

PlaylistSheetRequests* PlaylistSheetRequests::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, playlistSheetRequestsProvider);
}

}  // namespace qlm
