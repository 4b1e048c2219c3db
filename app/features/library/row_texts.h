#pragma once
// The texts a track row and the fast scroll bubble show for the list's sort field.

#include <QLocale>
#include <QString>

#include "core/db/track.h"
#include "features/library/sort_choice.h"

namespace qlm {

/// The part of filePath after its last "/" or "\", or the whole path when it has neither.
QString fileNameOf(const Track& track);
/// The name without its extension when that is an audio extension (a wider set than importable).
QString withoutAudioExtension(const QString& name);

/// Sorted by name: the file name; otherwise the title; either without an audio extension.
QString rowTitle(const Track& track, SortField field);
/// The album, genre, track number or date added for those fields; the artist otherwise.
QString rowDetail(const Track& track, SortField field, const QLocale& locale = QLocale());
/// The first character, upper-cased, of the sorted-by text ("#" when empty); the day for dates.
QString scrollLabel(const Track& track, SortField field, const QLocale& locale = QLocale());

/// "05 Mar": the day of a Unix time in local time, in the interface language.
QString formatAddedDay(qint64 seconds, const QLocale& locale = QLocale());
/// Abbreviated month, day and year, then hours and minutes in the locale's clock convention.
QString formatAddedDate(qint64 seconds, const QLocale& locale = QLocale());

}  // namespace qlm
