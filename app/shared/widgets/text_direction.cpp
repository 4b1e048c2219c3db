#include "shared/widgets/text_direction.h"

#include <optional>

namespace qlm {
namespace {

// The direction of the first letter that has one: true right to left, none for a text of
// figures, spaces and punctuation only.
std::optional<bool> firstStrongIsRightToLeft(const QString& text) {
  for (const QChar c : text) {
    switch (c.direction()) {
      case QChar::DirL:
        return false;
      case QChar::DirR:
      case QChar::DirAL:
        return true;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

QString TextDirection::shownIn(const QString& text, const QString& plain, bool interfaceRtl) {
  const std::optional<bool> rtl = firstStrongIsRightToLeft(plain);
  if (!rtl || *rtl == interfaceRtl) return text;
  return QChar(0x2068) + text + QChar(0x2069);
}

}  // namespace qlm
