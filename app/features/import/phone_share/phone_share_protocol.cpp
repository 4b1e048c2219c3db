/*
 * Builds the texts the phone reads, the QR line and the archive entry names, and checks typed
 * Wi-Fi fields against what the QR line can carry. The functions hold no state besides two
 * constant extension lists.
 */
#include "features/import/phone_share/phone_share_protocol.h"

namespace qlm {

namespace {

// encode() escapes nothing, so either character inside a field would blur where that field ends.
bool hasSeparator(const QString& text) {
  return text.contains(QLatin1Char(':')) || text.contains(QLatin1Char(';'));
}

// The last path component's extension with its dot, letter case kept; empty for none.
QString dottedExtension(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot at position 0 starts no extension: ".hidden" gives an empty text, while "/a.b/Song.FLAC"
  // gives ".FLAC".
  return dot <= 0 ? QString() : name.mid(dot);
}

}  // namespace

QString shareModeLabel(ShareMode mode) {
  return mode == ShareMode::sending ? QStringLiteral("Sending") : QStringLiteral("Receiving");
}

QString ShareQr::encode() const {
  return QStringLiteral("QLM;SSID:") + ssid + QStringLiteral(";PASS:") + password + QStringLiteral(";IP:") +
         ip + QStringLiteral(";MODE:") + shareModeLabel(mode);
}

std::optional<WifiFieldProblem> checkWifiName(const QString& name) {
  if (name.trimmed().isEmpty()) return WifiFieldProblem::empty;
  if (hasSeparator(name)) return WifiFieldProblem::separator;
  return std::nullopt;
}

std::optional<WifiFieldProblem> checkWifiPassword(const QString& password) {
  // Blanks count as characters here, unlike in the name: eight spaces pass all three checks.
  if (password.isEmpty()) return WifiFieldProblem::empty;
  if (hasSeparator(password)) return WifiFieldProblem::separator;
  if (password.size() < 8) return WifiFieldProblem::shortPassword;
  return std::nullopt;
}

const QStringList& shareAudioExtensions() {
  static const QStringList extensions{"mp3", "flac", "wav", "m4a", "aac", "aiff", "aif", "ogg", "opus"};
  return extensions;
}

const QStringList& iphoneAudioExtensions() {
  static const QStringList extensions{"mp3", "flac", "wav", "caf", "aac", "m4a", "aiff"};
  return extensions;
}

QString shareExtension(const QString& path) { return dottedExtension(path).mid(1).toLower(); }

QString shareEntryName(const QString& title, const QString& audioPath) {
  QString name = title;
  for (QChar& c : name) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || QStringView(u"<>:\"/\\|?*").contains(c)) c = QLatin1Char('_');
  }
  // Trailing dots and blanks go before the extension is added. With "AC/DC: Live. ." and
  // "/x/a.MP3" the name becomes "AC_DC_ Live. .", then "AC_DC_ Live", and the entry is "AC_DC_
  // Live.MP3".
  qsizetype end = name.size();
  while (end > 0 && (name[end - 1] == QLatin1Char('.') || name[end - 1] == QLatin1Char(' '))) --end;
  name = name.left(end).trimmed();
  if (name.isEmpty()) name = QStringLiteral("Track");
  return name + dottedExtension(audioPath);
}

}  // namespace qlm
