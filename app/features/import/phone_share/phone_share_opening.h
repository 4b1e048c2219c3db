#pragma once
// A request to open the phone-share screen: the phone (none lets the screen take the last one
// used), the direction and the tracks to send. The phone-link screen's "older way" makes one.

#include <QStringList>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/state_cell.h"
#include "features/import/phone_share/phone_share_state.h"

namespace qlm {

struct PhoneShareOpening {
  std::optional<SharePeer> peer;
  ShareDirection direction = ShareDirection::send;
  QStringList trackIds;
  /// Stamped by openPhoneShare: every request gives a fresh screen, even with the same fields.
  quint64 serial = 0;
  bool operator==(const PhoneShareOpening&) const = default;
};

/// The current request; at first no peer, send and no tracks.
inline const Provider<StateCell<PhoneShareOpening>> phoneShareOpeningProvider{
    "phoneShareOpeningProvider",
    [](ProviderContainer&) { return std::make_shared<StateCell<PhoneShareOpening>>(); }};

/// Stores the request (with a new serial), closes the cloud browser, selects the Import section
/// and opens the phone-share screen there. The caller closes its own screen.
void openPhoneShare(ProviderContainer& c, PhoneShareOpening opening);

}  // namespace qlm
