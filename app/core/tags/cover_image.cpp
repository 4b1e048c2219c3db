/*
 * Tests picture bytes in order of cost: emptiness, format, size, then a full decode.
 */
#include "core/tags/cover_image.h"

#include <QBuffer>
#include <QImageReader>

namespace qlm {

bool isCoverImage(const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer);
  if (!reader.canRead()) return false;
  const QSize size = reader.size();
  // isValid accepts 0 x 0, so isEmpty must still reject it.
  if (size.isValid()) return !size.isEmpty();
  return !reader.read().isNull();
}

}  // namespace qlm
