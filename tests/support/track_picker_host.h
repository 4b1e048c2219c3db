#pragma once
// Stands where the window's sheet layer would for the track picker: every picker that is asked
// for is kept here, open, for the test to choose in and close.

#include <QList>
#include <QObject>
#include <QPointer>

#include "core/di/provider.h"
#include "features/playlists/sheets/sheet_requests.h"
#include "features/playlists/sheets/track_picker_state.h"

namespace qlm::test {

class TrackPickerHost : public QObject {
 public:
  explicit TrackPickerHost(ProviderContainer& c) {
    connect(&c.read(playlistSheetRequestsProvider), &PlaylistSheetRequests::trackPickerRequested, this,
            [this](TrackPickerState* picker) { opened.append(picker); });
  }
  /// The latest picker asked for; null before the first or once its opener let it go.
  TrackPickerState* latest() const { return opened.isEmpty() ? nullptr : opened.last().data(); }

  QList<QPointer<TrackPickerState>> opened;
};

}  // namespace qlm::test
