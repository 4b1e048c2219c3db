/*
 * Stateless rules that turn the form's phone, direction and Wi-Fi text into choices and translated
 * messages. The Wi-Fi tests come from checkWifiName and checkWifiPassword; iphoneFieldsProblem
 * orders them and passes the first problem to wifiProblemText.
 */
#include "features/import/phone_share/phone_share_form.h"

#include "core/l10n/tr.h"

namespace qlm {

SharePeer initialSharePeer(std::optional<SharePeer> opened, const std::optional<QString>& stored) {
  if (opened) return *opened;
  // Only the exact text "iphone" selects the iPhone, so a missing or unknown preference falls back
  // to Android.
  return stored == QLatin1String("iphone") ? SharePeer::iphone : SharePeer::android;
}

QString sharePeerName(SharePeer peer) {
  return peer == SharePeer::iphone ? QStringLiteral("iphone") : QStringLiteral("android");
}

QString sharePhoneChoice(SharePeer peer, ShareDirection direction) {
  const bool computerSends = direction == ShareDirection::send;
  // The phone does the opposite of this computer: when the computer sends, the phone's user must
  // choose the receiving entry.
  if (peer == SharePeer::iphone) return computerSends ? qlm::tr("Receive Tracks") : qlm::tr("Send Tracks");
  return computerSends ? qlm::tr("Receive") : qlm::tr("Send");
}

QString wifiProblemText(WifiFieldProblem problem) {
  switch (problem) {
    case WifiFieldProblem::empty:
      return qlm::tr("Type the Wi-Fi name and its password.");
    case WifiFieldProblem::separator:
      return qlm::tr("The Wi-Fi name and password cannot contain \":\" or \";\".");
    case WifiFieldProblem::shortPassword:
      break;
  }
  return qlm::tr("The Wi-Fi password needs at least 8 characters.");
}

std::optional<QString> iphoneFieldsProblem(const QString& ssid, const QString& password) {
  std::optional<WifiFieldProblem> problem = checkWifiName(ssid);
  // The name's problem wins: with a blank name and the password "abc", the user sees the message
  // for an empty field, not the one about length.
  if (!problem) problem = checkWifiPassword(password);
  if (!problem) return std::nullopt;
  return wifiProblemText(*problem);
}

bool shareCanStart(ShareDirection direction, qsizetype chosenTracks) {
  return direction == ShareDirection::receive || chosenTracks > 0;
}

}  // namespace qlm
