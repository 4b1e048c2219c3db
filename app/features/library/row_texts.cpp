/*
 * Derives the strings of a track row and the scroll bubble from the track and the sort field. Row
 * titles come from the file name or title with an audio extension cut off, and dates are turned
 * from Unix seconds into local time before the locale formats them.
 */
#include "features/library/row_texts.h"

#include <QDateTime>
#include <QRegularExpression>

#include "core/audio/audio_file_types.h"

namespace qlm {

namespace {

QDateTime localTimeOf(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime(); }

// The locale's long date without the weekday and with abbreviated month names: "MMM d, yyyy" in
// English, "d. MMM yyyy" in German.
QString abbreviatedDateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::LongFormat);
  // The first alternative takes a weekday with the separator after it, the second one at the end
  // with the separator before it: "dddd, MMMM d, yyyy" leaves "MMMM d, yyyy".
  static const QRegularExpression weekday(QStringLiteral("d{4}[,.،]?\\s*|\\s*[,،]?\\s*d{4}"));
  format.remove(weekday);
  format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  return format.trimmed();
}

}  // namespace

QString fileNameOf(const Track& track) {
  const qsizetype cut = std::max(track.filePath.lastIndexOf(u'/'), track.filePath.lastIndexOf(u'\\'));
  return cut < 0 ? track.filePath : track.filePath.mid(cut + 1);
}

QString withoutAudioExtension(const QString& name) {
  const qsizetype segmentStart =
      std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;  // 0 when there is no separator
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot <= segmentStart) return name;  // no dot in the last segment, or only a leading one
  // Titles pass through here too, so a dot that starts no audio extension must leave the text
  // whole.
  if (!isNamedAudioExtension(QStringView(name).mid(dot + 1))) return name;
  return name.left(dot);
}

QString rowTitle(const Track& track, SortField field) {
  return withoutAudioExtension(field == SortField::name ? fileNameOf(track) : track.title);
}

QString rowDetail(const Track& track, SortField field, const QLocale& locale) {
  switch (field) {
    case SortField::album:
      return track.album;
    case SortField::genre:
      return track.genre;
    case SortField::trackNumber:
      return QString::number(track.trackNumber);
    case SortField::date:
      return formatAddedDate(track.addedAt, locale);
    default:
      return track.artist;
  }
}

QString scrollLabel(const Track& track, SortField field, const QLocale& locale) {
  // Dates leave early because their label is a whole day, not one character.
  if (field == SortField::date) return formatAddedDay(track.addedAt, locale);
  QString text;
  switch (field) {
    case SortField::name:
      text = fileNameOf(track);
      break;
    case SortField::album:
      text = track.album;
      break;
    case SortField::artist:
      text = track.artist;
      break;
    // Genre and track number also land here, so their bubble shows the title's first character.
    default:
      text = track.title;
      break;
  }
  if (text.isEmpty()) return QStringLiteral("#");
  // A character outside the basic plane takes two code units; cutting after one would leave half
  // of it. The size check covers a lone surrogate.
  const qsizetype firstLength = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
  return text.left(firstLength).toUpper();
}

QString formatAddedDay(qint64 seconds, const QLocale& locale) {
  // The order of day and month is fixed; the locale supplies the month name.
  return locale.toString(localTimeOf(seconds), QStringLiteral("dd MMM"));
}

QString formatAddedDate(qint64 seconds, const QLocale& locale) {
  const QDateTime at = localTimeOf(seconds);
  return locale.toString(at.date(), abbreviatedDateFormat(locale)) + u' ' +
         locale.toString(at.time(), locale.timeFormat(QLocale::ShortFormat));
}

}  // namespace qlm
