#pragma once
// Outside text (file names, peer names, paths and messages from peers, tags) as it goes into a log
// line. A log holds one entry per line, so a name that carries a line break, or a terminal escape,
// could end its own entry and write a forged one after it; every writer of a log that takes such
// text writes it through escapedForLog.

#include <QString>
#include <QStringView>

namespace qlm {

/// `text` with each control character and line or paragraph separator written as an escape
/// ("\n", "\r", "\t", otherwise "\x1b" or "\u2028") and each backslash doubled, so that the
/// escapes cannot be told apart from text that spells them. Everything else stays as it is.
QString escapedForLog(QStringView text);

}  // namespace qlm
