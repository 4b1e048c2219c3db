#include "core/db/shared_texts.h"

namespace qlm {

QString SharedTexts::text(std::string_view utf8) {
  const auto size = qsizetype(utf8.size());
  if (size == 0) return QString::fromUtf8(utf8.data(), 0);  // nothing to share; null stays null
  // A key over the caller's bytes, copied only when the text is new.
  if (const auto it = texts_.constFind(QByteArray::fromRawData(utf8.data(), size)); it != texts_.cend())
    return it.value();
  const QString text = QString::fromUtf8(utf8.data(), size);
  texts_.insert(QByteArray(utf8.data(), size), text);
  return text;
}

}  // namespace qlm
