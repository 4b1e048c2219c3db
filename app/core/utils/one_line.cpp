/*
 * Finds line-breaking characters by Unicode category and closes the gaps they leave.
 */
#include "core/utils/one_line.h"

namespace qlm {

bool breaksALine(QChar c) {
  switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

QString shownOnOneLine(QStringView text) {
  QString out;
  out.reserve(text.size());
  bool gap = false;  // characters were taken out since the last one kept
  for (const QChar c : text) {
    if (breaksALine(c)) {
      gap = true;
      continue;
    }
    // Adds a space only where none is present: "a\r\nb" and "a\n b" both give "a b".
    if (gap && !out.isEmpty() && !out.back().isSpace() && !c.isSpace()) out += u' ';
    gap = false;
    out += c;
  }
  return out.trimmed();
}

}  // namespace qlm
