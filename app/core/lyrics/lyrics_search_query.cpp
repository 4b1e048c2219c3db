/*
 * Builds search terms from track tags or from typed details, and reduces text to a form for
 * comparing. Tags go through the placeholder check first, then the title through a fixed sequence
 * of pattern removals, and only a track without an artist has its cleaned title split in two.
 * Typed details skip all of that and are only trimmed. The patterns are built on first use and
 * then shared, and long terms are cut before the title and artist patterns run on them.
 */
#include "core/lyrics/lyrics_search_query.h"

#include <QRegularExpression>
#include <cmath>

#include "core/lyrics/lyrics_text.h"

namespace qlm {
namespace {

using lyrics_text::trimmedString;

/// A pattern in which "\s" stands for the white space class of lyrics_text, and "{space}" (inside
/// a class of its own) for its characters.
QRegularExpression pattern(const char* source, bool caseInsensitive = true) {
  const QString chars = QLatin1String(lyrics_text::kSpaceChars);
  QString text = QString::fromUtf8(source);
  // "\s" becomes a whole bracketed class, which would not work inside another class; there the
  // source writes {space} to get the bare characters.
  text.replace(QStringLiteral("{space}"), chars);
  text.replace(QStringLiteral("\\s"), QStringLiteral("[") + chars + QStringLiteral("]"));
  return QRegularExpression(text, caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                  : QRegularExpression::NoPatternOption);
}

// "\z" is the very end of the text (a "$" would also match before a final line break).
const QRegularExpression& extensionPattern() {
  // A local static is built once, at the first call, and its initialization is thread-safe; the
  // other pattern functions do the same.
  static const auto p = pattern("\\.(mp3|m4a|mp4|aac|flac|wav|aiff?|caf|ogg|oga|opus|wma|alac)\\z");
  return p;
}
const QRegularExpression& noisePattern() {
  // The word must stand whole somewhere inside the brackets: "(Official Video)" goes, while
  // "(Live)" and "(Audiobook)" stay.
  static const auto p = pattern(
      "[\\(\\[\\{][^\\)\\]\\}]*\\b(official|video|audio|lyrics?|visuali[sz]er|hd|hq|4k|mv|remaster(ed)?|"
      "explicit|clean|full song)\\b[^\\)\\]\\}]*[\\)\\]\\}]");
  return p;
}
const QRegularExpression& bracketedFeaturingPattern() {
  static const auto p = pattern("[\\(\\[\\{]\\s*(feat|ft|featuring)\\b[^\\)\\]\\}]*[\\)\\]\\}]");
  return p;
}
const QRegularExpression& trailingFeaturingPattern() {
  // Needs white space on both sides of the word, so a title that begins with "Feat" is kept; from
  // a match on, the rest goes.
  static const auto p = pattern("\\s+(feat|ft|featuring)\\.?\\s+.*\\z");
  return p;
}
const QRegularExpression& trackNumberPattern() {
  // A number needs a dash, dot or parenthesis and then a space, unless it is two digits starting
  // with 0. "7. Song" and "07 Song" lose their number; "99 Problems" keeps it.
  static const auto p = pattern("^(\\d{1,3}\\s*[-.)]\\s+|0\\d\\s+)", false);
  return p;
}
const QRegularExpression& spaceRunPattern() {
  static const auto p = pattern("\\s+", false);
  return p;
}
const QRegularExpression& outerDashesPattern() {
  static const auto p = pattern("^[{space}\\-\u2013\u2014]+|[{space}\\-\u2013\u2014]+\\z", false);
  return p;
}
const QRegularExpression& artistListPattern() {
  // The "x" counts only between spaces, so a name such as "Max" is not cut.
  static const auto p = pattern("[,;/]|\\s+(feat|ft|featuring)\\b|\\s+x\\s+");
  return p;
}

QString replacedOnce(const QString& text, const QRegularExpression& re, const QString& with = {}) {
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return text;
  return text.left(m.capturedStart()) + with + text.mid(m.capturedEnd());
}

QString capped(const QString& text) { return lyrics_text::cappedAt(text, kMaxSearchTermChars).toString(); }

/// "Artist - Title" in a cleaned title, when the tags named no artist.
std::optional<std::pair<QString, QString>> splitArtistAndTitle(const QString& title) {
  // Separators are tried in this order, not by their place in the title, and the first occurrence
  // splits: "A - B - C" gives "A" and "B - C".
  for (const QString& separator :
       {QStringLiteral(" - "), QStringLiteral(" \u2013 "), QStringLiteral(" \u2014 ")}) {
    const qsizetype at = title.indexOf(separator);
    // A separator at the very start or end would leave one side empty, so it does not count.
    if (at > 0 && at + separator.size() < title.size())
      return std::pair{trimmedString(QStringView(title).first(at)),
                       trimmedString(QStringView(title).sliced(at + separator.size()))};
  }
  return std::nullopt;
}

struct Fold {
  char16_t from;
  const char* to;
};
// Holds lower-case letters only, so text must be lowered before the lookup. The target is a string
// because "ß" becomes two letters.
constexpr Fold kFolds[] = {
    {u'à', "a"}, {u'á', "a"}, {u'â', "a"},  {u'ã', "a"}, {u'ä', "a"}, {u'å', "a"}, {u'ā', "a"}, {u'ç', "c"},
    {u'ć', "c"}, {u'č', "c"}, {u'è', "e"},  {u'é', "e"}, {u'ê', "e"}, {u'ë', "e"}, {u'ē', "e"}, {u'ę', "e"},
    {u'ì', "i"}, {u'í', "i"}, {u'î', "i"},  {u'ï', "i"}, {u'ī', "i"}, {u'ı', "i"}, {u'ñ', "n"}, {u'ń', "n"},
    {u'ò', "o"}, {u'ó', "o"}, {u'ô', "o"},  {u'õ', "o"}, {u'ö', "o"}, {u'ø', "o"}, {u'ō', "o"}, {u'ś', "s"},
    {u'š', "s"}, {u'ş', "s"}, {u'ß', "ss"}, {u'ù', "u"}, {u'ú', "u"}, {u'û', "u"}, {u'ü', "u"}, {u'ū', "u"},
    {u'ý', "y"}, {u'ÿ', "y"}, {u'ź', "z"},  {u'ż', "z"}, {u'ž', "z"}, {u'ğ', "g"}, {u'ł', "l"}, {u'đ', "d"}};
static_assert(std::size(kFolds) == 48);

const char* foldOf(char32_t c) {
  for (const Fold& f : kFolds)
    if (f.from == c) return f.to;
  return nullptr;
}

}  // namespace

std::optional<QString> LyricsSearchQuery::primaryArtist() const {
  if (!artistName) return std::nullopt;
  return primaryArtistOf(*artistName);
}

std::optional<int> LyricsSearchQuery::apiDuration() const {
  const double rounded = std::round(durationSec);  // halves away from zero
  // The check runs on the rounded value: 0.5 becomes 1 and passes, 3600.5 becomes 3601 and gives
  // none. Written as a negated range, it also turns away NaN, before the cast to int.
  if (!(rounded >= 1 && rounded <= 3600)) return std::nullopt;
  return static_cast<int>(rounded);
}

LyricsSearchQuery LyricsSearchQuery::fromTags(const QString& album, const QString& artist,
                                              const QString& fileName, const QString& title,
                                              double durationSec) {
  LyricsSearchQuery query;
  // A file name standing in for the title is cleaned too: "Artist - Song.mp3" becomes "Artist -
  // Song", which the split below can then divide.
  query.title = cleanTitle(meaningful(title).value_or(fileName));
  query.artistName = meaningful(artist);
  if (!query.artistName) {
    if (auto split = splitArtistAndTitle(query.title)) {
      query.artistName = split->first;
      query.title = split->second;
    }
  }
  query.albumName = meaningful(album);
  query.durationSec = durationSec;
  return query;
}

LyricsSearchQuery LyricsSearchQuery::fromDetails(const LyricsSearchDetails& details, double durationSec) {
  LyricsSearchQuery query;
  query.title = trimmedString(details.title);
  // An artist of nothing but white space counts as not given.
  if (details.artist) {
    const QString artist = trimmedString(*details.artist);
    if (!artist.isEmpty()) query.artistName = artist;
  }
  query.durationSec = durationSec;
  return query;
}

std::optional<QString> meaningful(const QString& text) {
  const QString t = trimmedString(text);
  // The lower-case copy serves the comparison only; the answer keeps the text's own case.
  const QString lower = t.toLower();
  if (t.isEmpty() || lower == u"unknown" || lower == u"unknown artist" || lower == u"unknown album" ||
      lower == u"<unknown>")
    return std::nullopt;
  return t;
}

QString cleanTitle(const QString& title) {
  const QString input = capped(trimmedString(title));
  // The extension goes first because its pattern matches only at the very end of the text: in
  // "Song (Official Video).mp3" it stands behind the bracket.
  QString t = replacedOnce(input, extensionPattern());
  t.replace(noisePattern(), QStringLiteral(" "));
  t.replace(bracketedFeaturingPattern(), QStringLiteral(" "));
  t = replacedOnce(t, trailingFeaturingPattern());
  // Underscores must become spaces before the track number is looked for: "01_Song" turns into "01
  // Song" and then "Song". The trim puts the number at the start, where its pattern is anchored.
  t = trimmedString(t.replace(u'_', u' '));
  t = replacedOnce(t, trackNumberPattern());
  // The bracket removals above leave a space in place of each match, so runs of spaces are joined
  // here.
  t.replace(spaceRunPattern(), QStringLiteral(" "));
  t.remove(outerDashesPattern());
  return t.isEmpty() ? input : t;
}

QString primaryArtistOf(const QString& artist) {
  const QString head = capped(artist);
  const QRegularExpressionMatch m = artistListPattern().match(head);
  const QString first =
      trimmedString(m.hasMatch() ? QStringView(head).first(m.capturedStart()) : QStringView(artist));
  // A list that begins with a separator has an empty first part; the whole trimmed text is then
  // the answer.
  return first.isEmpty() ? trimmedString(artist) : first;
}

// Lowers first, then folds, then drops what is neither letter nor digit, spaces included:
// "Señorita (Live)!" becomes "senoritalive". Letters without a fold, such as those of other
// scripts, are kept as they are.
QString normalizeForMatch(const QString& text) {
  const QString lower = text.toLower();
  QString out;
  out.reserve(lower.size());
  lyrics_text::forEachCodePoint(lower, [&out](char32_t c) {
    if (const char* folded = foldOf(c))
      out += QLatin1String(folded);
    else if (QChar::isLetterOrNumber(c))
      out += QChar::fromUcs4(c);
    return true;
  });
  return out;
}

}  // namespace qlm
