#pragma once
// Outside text (a phone's name, file names, titles from tags) where the interface shows it on one
// line: a line break, a tab or a terminal escape in it must neither split the line nor show as a
// box.

#include <QChar>
#include <QString>
#include <QStringView>

namespace qlm {

/// A control character, or a line or paragraph separator: what can end or disturb a line.
bool breaksALine(QChar c);

/// `text` with the characters that break a line taken out: a run of them between two words leaves
/// one space, and none stays at either end. Everything else stays as it is.
QString shownOnOneLine(QStringView text);

}  // namespace qlm
