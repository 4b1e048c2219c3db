/*
 * Cleans outside names, shortens them to the disk's limits and finds paths still free for them.
 * safeFileName cleans first and measures afterwards, so only an overlong name goes through
 * splitExtension and fitFileName. freeFilePath splits names the same way to put its counter before
 * the extension. It relies on entryExists, whose FileError passes through to the caller.
 */
#include "core/utils/file_names.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <chrono>

#include "core/utils/file_error.h"

namespace qlm {

namespace {

bool isForbidden(QChar c) {
  const char16_t u = c.unicode();
  return u <= 0x1F || u == 0x7F || u == u'"' || u == u'<' || u == u'>' || u == u':' || u == u'|' ||
         u == u'?' || u == u'*';
}

bool isTrimmed(QChar c) { return c == u'.' || c.isSpace(); }

// Leading and trailing dots and white space, repeated until none is left, so that no white space
// outside the blank can hide a leading dot.
QString stripEnds(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && isTrimmed(s[begin])) ++begin;
  while (end > begin && isTrimmed(s[end - 1])) --end;
  return s.mid(begin, end - begin);
}

}  // namespace

QString fitFileName(const QString& stem, const QString& tail) {
  qsizetype keep = std::min<qsizetype>(stem.size(), kMaxFileNameChars - tail.size());
  const qsizetype tailBytes = tail.toUtf8().size();
  // Bytes can run out before characters do: 100 three-byte characters with ".mp3" are cut to 83,
  // as 249 + 4 bytes fit and 252 + 4 do not.
  auto fits = [&](qsizetype n) {
    return QStringView(stem).left(n).toUtf8().size() + tailBytes <= kMaxFileNameBytes;
  };
  while (keep > 0 && (stem[keep - 1].isHighSurrogate() || !fits(keep))) --keep;
  // A tail over the character limit makes keep negative, and left() would then return the whole
  // stem.
  return stem.left(std::max<qsizetype>(keep, 0)) + tail;
}

std::pair<QString, QString> splitExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  // Covers both no dot (-1) and a leading dot (0).
  if (dot <= 0) return {name, QString()};
  return {name.left(dot), name.mid(dot)};
}

std::optional<QString> safeFileName(const std::optional<QString>& nameOrPath) {
  if (!nameOrPath) return std::nullopt;
  const qsizetype cut = std::max(nameOrPath->lastIndexOf(u'/'), nameOrPath->lastIndexOf(u'\\'));
  QString name = nameOrPath->mid(cut + 1);
  for (QChar& c : name)
    if (isForbidden(c)) c = u'_';
  // Runs after the replacement, so a tab at either end has already become "_" and stays.
  name = stripEnds(name);
  // No dot is left at either end, so ".mp3" has become "mp3" and is refused here.
  if (name.isEmpty() || name.indexOf(u'.', 1) < 0) return std::nullopt;
  if (name.size() <= kMaxFileNameChars && name.toUtf8().size() <= kMaxFileNameBytes) return name;
  const auto [stem, extension] = splitExtension(name);
  if (extension.size() >= kMaxFileNameChars) return std::nullopt;
  const QString fitted = fitFileName(stem, extension);
  if (fitted.size() == extension.size()) return std::nullopt;  // nothing of the stem is left
  return fitted;
}

bool entryExists(const QString& path) {
  struct stat st;
  // lstat looks at a link itself, so a dangling link still counts as an entry.
  if (::lstat(QFile::encodeName(path).constData(), &st) == 0) return true;
  // ENOTDIR means that a parent in the path is no folder, so nothing can exist below it.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  FileError::raise(QStringLiteral("test"), path, errno);
}

QString freeFilePath(const QString& folder, const QString& name) {
  const QDir dir(folder);
  QString candidate = dir.filePath(name);
  if (!entryExists(candidate)) return candidate;
  const auto [stem, extension] = splitExtension(name);
  for (int n = 2;; ++n) {
    candidate = dir.filePath(stem + QStringLiteral(" (%1)").arg(n) + extension);
    if (!entryExists(candidate)) return candidate;
  }
}

QString uniqueTempName(const QString& prefix, const QString& suffix) {
  static std::atomic<quint64> sequence{0};
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  return prefix + QString::number(micros) + QLatin1Char('_') + QString::number(++sequence) + suffix;
}

}  // namespace qlm
