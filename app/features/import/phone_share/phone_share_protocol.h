#pragma once
// What phone share puts on the wire besides HTTP itself: the QR text an iPhone scans (Wi-Fi name,
// password, this computer's address and the direction), the checks of the Wi-Fi fields the user
// types, and the names of the entries in a track archive. The archives themselves: track_zip.h.

#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

/// Told from the computer's side: `sending` when the computer sends tracks to the phone.
enum class ShareMode { sending, receiving };
QString shareModeLabel(ShareMode mode);

struct ShareQr {
  QString ssid;
  QString password;
  QString ip;
  ShareMode mode = ShareMode::sending;
  /// "QLM;SSID:<ssid>;PASS:<password>;IP:<ip>;MODE:<Sending|Receiving>", nothing escaped.
  QString encode() const;
};

/// In the order the screen picks its message by.
enum class WifiFieldProblem { empty, separator, shortPassword };

/// `empty` for a name of only white space, `separator` for one holding ":" or ";".
std::optional<WifiFieldProblem> checkWifiName(const QString& name);
/// `empty` for no characters at all, then `separator`, then `shortPassword` below 8 characters.
std::optional<WifiFieldProblem> checkWifiPassword(const QString& password);

/// The nine extensions taken from a phone, lower case without a dot.
const QStringList& shareAudioExtensions();
/// The seven extensions the iPhone edition takes.
const QStringList& iphoneAudioExtensions();

/// The extension of a path's file name in lower case without its dot; empty when it has none (a
/// leading dot starts no extension).
QString shareExtension(const QString& path);

/// The archive entry of a track: the title with control characters and < > : " / \ | ? *
/// replaced by "_", one trailing run of dots and blanks removed, trimmed ("Track" when nothing
/// is left), followed by the audio file's own extension with its dot, in its letter case.
QString shareEntryName(const QString& title, const QString& audioPath);

}  // namespace qlm
