/*
 * Resolves the typed fields against the stored track and throws at the first broken rule; the
 * editor then calls sameAs on the result to skip a save that changes nothing.
 */
#include "features/library/tag_edit/track_edit_rules.h"

#include "core/l10n/tr.h"

namespace qlm {

namespace {

constexpr int kMaxNumberDigits = 10;

QString orCurrent(const QString& typed, const QString& current) {
  const QString trimmed = typed.trimmed();
  return trimmed.isEmpty() ? current : trimmed;
}

/// The typed number as a 64-bit value; text that is no number counts as 0.
qint64 parsedNumber(const QString& text) {
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  return ok ? n : 0;
}

}  // namespace

bool CheckedEdit::sameAs(const Track& track) const {
  return title == track.title && artist == track.artist && album == track.album && genre == track.genre &&
         trackNumber == track.trackNumber;
}

CheckedEdit checkTrackEdit(const Track& track, const TrackEdit& edit, const NumberTaken& numberTaken) {
  CheckedEdit checked;
  checked.title = edit.title.trimmed();
  if (checked.title.isEmpty()) throw TrackEditException(qlm::tr("Enter title first."));

  const QString numberText = edit.trackNumber.trimmed();
  // Counts characters before parsing, sign and leading zeros included, so whatever passes fits a
  // qint64: 9999999999 is accepted, an eleventh character is refused.
  if (numberText.size() > kMaxNumberDigits)
    throw TrackEditException(qlm::tr("Track number cannot exceed 10 digit."));
  qint64 number = parsedNumber(numberText);
  // Empty text, "abc" and "0" all parse to 0, which is refused only when the track has a number;
  // "-3" passes here and falls back to the stored number below.
  if (number == 0 && track.trackNumber > 0)
    throw TrackEditException(qlm::tr("Track number cannot be empty."));

  checked.artist = orCurrent(edit.artist, track.artist);
  checked.album = orCurrent(edit.album, track.album);
  checked.genre = orCurrent(edit.genre, track.genre);
  if (number < 1) number = track.trackNumber;
  checked.trackNumber = number;

  const bool realAlbum = checked.album != QLatin1String("Unknown");
  // Needs the album and artist resolved above: an emptied field is looked up by its stored value.
  if (number != track.trackNumber && number > 0 && realAlbum &&
      numberTaken(checked.album, checked.artist, number))
    throw TrackEditException(qlm::tr("Track number already exists."));
  return checked;
}

}  // namespace qlm
