/*
 * Looks a source text up in the current table and fills its placeholders in one pass from left to
 * right. Inserted values are not scanned again, so a "%@" inside an argument stays as text.
 */
#include "core/l10n/tr.h"

#include "core/l10n/l10n.h"

namespace qlm {

namespace {

// Goes by code points, because half of a surrogate pair would not count as a letter.
bool hasLetter(const QString& text) {
  for (char32_t c : text.toUcs4())
    if (QChar::isLetter(c)) return true;
  return false;
}

QString fill(const QVariant& value, bool isolate) {
  QString text = value.toString();
  // The isolate marks keep a Latin name from reordering the right-to-left text around it; "42"
  // holds no letter and stays bare.
  if (isolate && hasLetter(text)) return QChar(0x2068) + text + QChar(0x2069);
  return text;
}

}  // namespace

QString fillPlaceholders(const QString& text, const QVariantList& args, bool isolate) {
  if (args.isEmpty()) return text;
  QString out;
  out.reserve(text.size() + 16);
  qsizetype next = 0;  // the counter of plain "%@" placeholders
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c != u'%') {
      out += c;
      ++i;
      continue;
    }
    // "%@" or "%" digits "$@"
    qsizetype j = i + 1;
    qsizetype index = -1;
    if (j < n && text[j] == u'@') {
      // Numbered placeholders do not advance this counter: "%2$@ %@" with {a, b} gives "b a".
      index = next++;
      j += 1;
    } else {
      qsizetype k = j;
      while (k < n && text[k].isDigit() && text[k].unicode() < 128) ++k;
      if (k > j && k + 1 < n && text[k] == u'$' && text[k + 1] == u'@') {
        bool ok = false;
        const qlonglong number = QStringView(text).mid(j, k - j).toLongLong(&ok);
        // Number 0 gives -1 and one beyond the arguments gives args.size(); both fail the range
        // check below, so the placeholder is copied as written.
        index = ok && number <= args.size() ? qsizetype(number) - 1 : args.size();
        j = k + 2;
      } else {
        // Only the "%" is copied and the scan resumes right after it, so "%%@" gives "%" followed
        // by an argument.
        out += c;
        ++i;
        continue;
      }
    }
    if (index >= 0 && index < args.size())
      out += fill(args[index], isolate);
    else
      out += QStringView(text).mid(i, j - i);
    i = j;
  }
  return out;
}

QString tr(const QString& source, const QVariantList& args) {
  const L10n& l10n = L10n::instance();
  const QString translated = l10n.lookup(source);
  return fillPlaceholders(translated, args, l10n.isRtl());
}

}  // namespace qlm
