/*
 * Names, writes and removes the files that hold large preference values. A name joins the main
 * file's stem, a readable form of the key and a digest of key and content, so the same name stands
 * for the same value and a file already on disk need not be written again. The set of names on
 * disk links the calls: writeMissing adds to it, and keepOnly, called after the main file is
 * written, deletes what that file no longer names.
 */
#include "core/prefs/preference_side_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include "core/utils/posix_io.h"

namespace qlm {

namespace {

constexpr QLatin1String kReferenceField("file");
// The pattern in isSideFileName allows the same 64 characters; a higher limit here alone would
// make names that it refuses.
constexpr qsizetype kMostKeyCharacters = 64;

QString stemOf(const QString& mainFileName) { return QFileInfo(mainFileName).completeBaseName(); }

// The key as it reads in a file name: only letters, digits, '_' and '-'.
QString keyInName(const QString& key) {
  // Different keys can read alike here: a.b and a_b both give a_b. The digest, which takes in the
  // full key, tells their files apart.
  QString name;
  for (const QChar c : key.left(kMostKeyCharacters))
    name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' ? c : QChar(u'_');
  return name.isEmpty() ? QStringLiteral("_") : name;
}

bool isSideFileName(const QString& mainFileName, const QString& name) {
  static const QRegularExpression tail(QStringLiteral("^[A-Za-z0-9_-]{1,64}\\.[0-9a-f]{16}\\.json$"));
  // For preferences.json the stem is preferences, with the dot added. The rest of the name must
  // fit the pattern, which has no slash, so a reference cannot lead out of the folder.
  const QString stem = stemOf(mainFileName) + u'.';
  return name.startsWith(stem) && tail.match(name.mid(stem.size())).hasMatch();
}

}  // namespace

PreferenceSideFile PreferenceSideFiles::fileFor(const QString& mainFileName, const QString& key,
                                                QByteArray entry) {
  QCryptographicHash digest(QCryptographicHash::Sha1);
  digest.addData(key.toUtf8());
  // The zero byte marks where the key ends; without it, key and entry could be split elsewhere and
  // give the same digest. The length is given because the text would otherwise end at the zero.
  digest.addData(QByteArrayView("\0", 1));
  digest.addData(entry);
  // Eight of the digest's 20 bytes give the 16 hex digits that isSideFileName expects.
  const QByteArray hex = digest.result().left(8).toHex();
  return {stemOf(mainFileName) + u'.' + keyInName(key) + u'.' + QString::fromLatin1(hex) +
              QStringLiteral(".json"),
          std::move(entry)};
}

QJsonValue PreferenceSideFiles::referenceTo(const QString& name) {
  return QJsonObject{{kReferenceField, name}};
}

std::optional<QString> PreferenceSideFiles::referencedBy(const QString& mainFileName,
                                                         const QJsonValue& entry) {
  const QJsonObject o = entry.toObject();
  if (o.size() != 1 || !o.value(kReferenceField).isString()) return std::nullopt;
  const QString name = o.value(kReferenceField).toString();
  if (!isSideFileName(mainFileName, name)) return std::nullopt;
  return name;
}

PreferenceSideFiles::PreferenceSideFiles(const QString& mainPath, const QStringList& onDisk)
    : folder_(QFileInfo(mainPath).absolutePath()),
      mainFileName_(QFileInfo(mainPath).fileName()),
      onDisk_(onDisk.begin(), onDisk.end()) {}

QString PreferenceSideFiles::pathOf(const QString& name) const { return folder_ + u'/' + name; }

UnwrittenSideFiles PreferenceSideFiles::writeMissing(const std::vector<PreferenceSideFile>& files,
                                                     const PreferenceFileWriter& writer) {
  UnwrittenSideFiles unwritten;
  for (const PreferenceSideFile& file : files) {
    if (onDisk_.count(file.name)) continue;
    try {
      writer(pathOf(file.name), file.bytes);
      // Reached only when the writer did not throw, so a failed file stays out of the set and is
      // tried again when a later write needs it.
      onDisk_.insert(file.name);
    } catch (...) {
      unwritten.names.insert(file.name);
      if (!unwritten.failure) unwritten.failure = std::current_exception();
    }
  }
  return unwritten;
}

// Calling this before the main file is replaced would delete files that the one on disk still
// names.
void PreferenceSideFiles::keepOnly(const std::vector<PreferenceSideFile>& files) {
  std::set<QString> kept;
  for (const PreferenceSideFile& file : files) kept.insert(file.name);
  for (const QString& name : onDisk_)
    if (!kept.count(name)) posix::removeQuietly(pathOf(name));
  onDisk_ = std::move(kept);
}

void PreferenceSideFiles::removeUnnamed(const QString& mainPath, const QStringList& inUse) {
  const QFileInfo main(mainPath);
  const QDir folder = main.absoluteDir();
  const QString mainFileName = main.fileName();
  const QStringList present =
      folder.entryList({stemOf(mainFileName) + QStringLiteral(".*.json")}, QDir::Files | QDir::Hidden);
  // The wildcard also finds files such as preferences.backup.json; the stricter name check spares
  // them.
  for (const QString& name : present)
    if (isSideFileName(mainFileName, name) && !inUse.contains(name))
      posix::removeQuietly(folder.filePath(name));
}

}  // namespace qlm
