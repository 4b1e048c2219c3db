/*
 * Finds a query's matches in a row text and wraps them in colour markup.
 */
#include "features/library/track_list/match_ranges.h"

namespace qlm {

QList<std::pair<qsizetype, qsizetype>> matchRanges(const QString& text, const QString& query) {
  QList<std::pair<qsizetype, qsizetype>> ranges;
  const QString q = query.trimmed().toLower();
  if (q.isEmpty() || text.isEmpty()) return ranges;
  qsizetype i = 0;
  while (i + q.size() <= text.size()) {
    // Lower-cases a slice of the original text, not the whole text, so the ranges index the
    // original even where lower-casing changes a length.
    if (QStringView(text).mid(i, q.size()).toString().toLower() == q) {
      ranges.append({i, i + q.size()});
      // Skips the whole match: "aa" in "aaa" gives only [0, 2).
      i += q.size();
    } else {
      ++i;
    }
  }
  return ranges;
}

QString highlightMarkup(const QString& text, const QString& query, const QColor& color) {
  QString markup;
  qsizetype done = 0;
  for (const auto& [start, end] : matchRanges(text, query)) {
    // Escapes each piece after cutting, since escaping first would shift the ranges.
    markup += text.mid(done, start - done).toHtmlEscaped();
    // Styled text (what rows draw) knows <font color>, but ignores CSS in <span style>.
    markup += QStringLiteral("<font color=\"%1\">").arg(color.name(QColor::HexRgb));
    markup += text.mid(start, end - start).toHtmlEscaped() + QStringLiteral("</font>");
    done = end;
  }
  return markup + text.mid(done).toHtmlEscaped();
}

}  // namespace qlm
