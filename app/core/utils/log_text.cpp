/*
 * Escapes text one UTF-16 unit at a time, with breaksALine deciding which units need it besides
 * the backslash.
 */
#include "core/utils/log_text.h"

#include "core/utils/one_line.h"

namespace qlm {

namespace {

QString escapeOf(QChar c) {
  switch (c.unicode()) {
    case u'\n':
      return QStringLiteral("\\n");
    case u'\r':
      return QStringLiteral("\\r");
    case u'\t':
      return QStringLiteral("\\t");
    default:
      break;
  }
  // The padding fixes where an escape ends: a bell (7) before "1" gives "\x071", not "\x71".
  const ushort code = c.unicode();
  return code <= 0xFF ? QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'))
                      : QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
}

}  // namespace

QString escapedForLog(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (breaksALine(c))
      out += escapeOf(c);
    else
      out += c;
  }
  return out;
}

}  // namespace qlm
