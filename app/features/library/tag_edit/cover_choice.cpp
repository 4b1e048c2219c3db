#include "features/library/tag_edit/cover_choice.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "core/l10n/tr.h"

namespace qlm {

namespace {

QString unreadable() { return qlm::tr("This file could not be read."); }
QString tooLarge() { return qlm::tr("This image is larger than 20 MB. Choose a smaller one."); }

/// Whether the leading bytes are those of a JPEG, PNG or WebP picture, whatever the file's name.
bool isPicture(const QByteArray& bytes) {
  static const QStringList kPictureTypes{QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                         QStringLiteral("image/webp")};
  const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
  for (const QString& picture : kPictureTypes)
    if (type.inherits(picture)) return true;
  return false;
}

}  // namespace

QString coverMimeType(const QString& fileName) {
  const QString name = fileName.toLower();
  if (name.endsWith(QLatin1String(".png"))) return QStringLiteral("image/png");
  if (name.endsWith(QLatin1String(".webp"))) return QStringLiteral("image/webp");
  return QStringLiteral("image/jpeg");
}

std::variant<ArtworkEdit, QString> readCoverChoice(const QString& path) {
  QFile image(path);
  if (!QFileInfo(path).isFile() || !image.open(QIODevice::ReadOnly)) return unreadable();
  // The size is checked on the open file, and the read is bounded too: the file may grow meanwhile.
  if (image.size() > kMaxCoverBytes) return tooLarge();
  const QByteArray bytes = image.read(kMaxCoverBytes + 1);
  if (image.error() != QFileDevice::NoError) return unreadable();
  if (bytes.size() > kMaxCoverBytes) return tooLarge();
  if (!isPicture(bytes)) return qlm::tr("This file is not a JPEG, PNG or WebP image.");
  return ArtworkEdit{.bytes = bytes, .mimeType = coverMimeType(path)};
}

}  // namespace qlm
