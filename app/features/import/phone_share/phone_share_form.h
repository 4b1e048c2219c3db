#pragma once
// The rules of the phone-share form: which phone it starts with, what the phone's user must
// choose on the phone, the check of the iPhone's Wi-Fi fields and when the main button works.

#include <QString>
#include <optional>

#include "features/import/phone_share/phone_share_protocol.h"
#include "features/import/phone_share/phone_share_state.h"

namespace qlm {

/// The preferences of the form: the last started phone and the last iPhone Wi-Fi name.
inline constexpr const char* kPhoneSharePeerKey = "phone_share_peer";
inline constexpr const char* kPhoneShareWifiNameKey = "phone_share_wifi_name";

/// The opening's phone, else the stored one ("iphone"), else Android.
SharePeer initialSharePeer(std::optional<SharePeer> opened, const std::optional<QString>& stored);
/// "android" or "iphone", as the preference holds it.
QString sharePeerName(SharePeer peer);

/// What the phone's user chooses on the phone: on an iPhone "Send Tracks" while this computer
/// receives and "Receive Tracks" while it sends; on an Android phone "Send" and "Receive".
QString sharePhoneChoice(SharePeer peer, ShareDirection direction);

/// The message of a Wi-Fi field's problem.
QString wifiProblemText(WifiFieldProblem problem);
/// The message that stops an iPhone start (name first, then password), or none.
std::optional<QString> iphoneFieldsProblem(const QString& ssid, const QString& password);

/// Receiving needs nothing chosen; sending needs at least one track.
bool shareCanStart(ShareDirection direction, qsizetype chosenTracks);

}  // namespace qlm
