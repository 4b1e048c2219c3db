#pragma once
// A request to open the phone-link screen with tracks to offer to the phone. Track menus, the
// selection bar and the now-playing screen make one with no peer.

#include <QStringList>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/state_cell.h"

namespace qlm {

/// The kind of phone on the other side.
enum class SharePeer { android, iphone };

struct PhoneLinkOpening {
  std::optional<SharePeer> peer;
  QStringList trackIds;
  /// Stamped by openPhoneLink: every request is a new one, even with the same peer and tracks.
  quint64 serial = 0;
  bool operator==(const PhoneLinkOpening&) const = default;
};

/// The current request, which the phone-link screen starts from.
inline const Provider<StateCell<std::optional<PhoneLinkOpening>>> phoneLinkOpeningProvider{
    "phoneLinkOpeningProvider",
    [](ProviderContainer&) { return std::make_shared<StateCell<std::optional<PhoneLinkOpening>>>(); }};

/// Stores the request (with a new serial), closes the phone-share and cloud screens, selects the Import
/// section and opens the phone-link screen there.
void openPhoneLink(ProviderContainer& c, PhoneLinkOpening opening);

}  // namespace qlm
