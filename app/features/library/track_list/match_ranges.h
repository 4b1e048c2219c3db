#pragma once
// The parts of a row text that a search query matches, for highlighting.

#include <QColor>
#include <QList>
#include <QString>
#include <utility>

namespace qlm {

/// [start, end) ranges in UTF-16 code units of the trimmed, lower-cased query in the lower-cased
/// text, left to right and never overlapping; none for an empty text or a blank query.
QList<std::pair<qsizetype, qsizetype>> matchRanges(const QString& text, const QString& query);

/// The text as styled-text markup (Text.StyledText) with every match in `color`. Every character
/// of the text is escaped, so a tag can never inject markup; without matches it is the escaped text.
QString highlightMarkup(const QString& text, const QString& query, const QColor& color);

}  // namespace qlm
