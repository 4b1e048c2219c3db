/*
 * Turns the sort settings remembered for a kind of track list into a field and direction for that
 * list. Fields and kinds get plain names, which serve as stored values and as parts of the
 * preference keys, while the labels for display go through translation separately.
 * resolveSortChoice ties this together: it starts from the kind's default, looks the stored name
 * up in the table and takes it only if the kind offers that field. Nothing here reads or writes
 * the preferences themselves.
 */
#include "features/library/sort_choice.h"

#include <array>

#include "core/l10n/tr.h"

namespace qlm {

namespace {

struct FieldInfo {
  SortField field;
  const char* name;
};

// The rows must stand in the order of the SortField enumerators, because infoOf indexes by the
// enum value: trackNumber is 6 and finds the seventh row. A new field needs its row at the
// matching place and a larger array size.
constexpr std::array<FieldInfo, 12> kFields{{
    {SortField::name, "name"},
    {SortField::title, "title"},
    {SortField::date, "date"},
    {SortField::artist, "artist"},
    {SortField::album, "album"},
    {SortField::genre, "genre"},
    {SortField::trackNumber, "trackNumber"},
    {SortField::duration, "duration"},
    {SortField::size, "size"},
    {SortField::custom, "custom"},
    {SortField::recentlyPlayed, "recentlyPlayed"},
    {SortField::mostPlayed, "mostPlayed"},
}};

const FieldInfo& infoOf(SortField field) { return kFields[static_cast<size_t>(field)]; }

}  // namespace

QString sortFieldName(SortField field) { return QString::fromLatin1(infoOf(field).name); }

// The spelling must match exactly, case included, so "Title" finds nothing. An unknown name gives
// no value, which leaves the fallback to the caller.
std::optional<SortField> sortFieldNamed(const QString& name) {
  for (const auto& info : kFields) {
    if (name == QLatin1String(info.name)) return info.field;
  }
  return std::nullopt;
}

QString sortFieldEnglishLabel(SortField field) {
  switch (field) {
    case SortField::name:
      return QLM_TR_NOOP("Name");
    case SortField::title:
      return QLM_TR_NOOP("Title");
    case SortField::date:
      return QLM_TR_NOOP("Date");
    case SortField::artist:
      return QLM_TR_NOOP("Artist");
    case SortField::album:
      return QLM_TR_NOOP("Album");
    case SortField::genre:
      return QLM_TR_NOOP("Genre");
    case SortField::trackNumber:
      return QLM_TR_NOOP("Track Number");
    case SortField::duration:
      return QLM_TR_NOOP("Duration");
    case SortField::size:
      return QLM_TR_NOOP("Size");
    case SortField::custom:
      return QLM_TR_NOOP("Sort");
    case SortField::recentlyPlayed:
      return QLM_TR_NOOP("Recently Played");
    case SortField::mostPlayed:
      return QLM_TR_NOOP("Most Played");
  }
  // Reached only by a value that is no enumerator, since each of them returns above.
  return {};
}

QString sortFieldLabel(SortField field) { return qlm::tr(sortFieldEnglishLabel(field)); }

// These names end the preference keys, so after changing one, choices stored under the old key are
// no longer found.
QString trackListKindName(TrackListKind kind) {
  switch (kind) {
    case TrackListKind::library:
      return QStringLiteral("library");
    case TrackListKind::playlist:
      return QStringLiteral("playlist");
    case TrackListKind::favorites:
      return QStringLiteral("favorites");
    case TrackListKind::album:
      return QStringLiteral("album");
    case TrackListKind::artist:
      return QStringLiteral("artist");
    case TrackListKind::genre:
      return QStringLiteral("genre");
    case TrackListKind::smart:
      return QStringLiteral("smart");
  }
  return {};
}

// The lists are static locals, so the returned reference stays valid after the call. Only the list
// shared by playlists and favorites has custom; trackNumber is offered for albums, artists and
// genres.
const QList<SortField>& sortFieldsFor(TrackListKind kind) {
  using F = SortField;
  static const QList<F> library{F::name,     F::title, F::date,           F::artist,    F::album,
                                F::duration, F::size,  F::recentlyPlayed, F::mostPlayed};
  static const QList<F> playlist{F::name,     F::title, F::date,   F::artist,         F::album,
                                 F::duration, F::size,  F::custom, F::recentlyPlayed, F::mostPlayed};
  static const QList<F> album{F::name,     F::title, F::date,        F::artist,         F::genre,
                              F::duration, F::size,  F::trackNumber, F::recentlyPlayed, F::mostPlayed};
  static const QList<F> artist{F::name,     F::title, F::date,        F::album,          F::genre,
                               F::duration, F::size,  F::trackNumber, F::recentlyPlayed, F::mostPlayed};
  static const QList<F> genre{F::name,     F::title, F::date,        F::artist,         F::album,
                              F::duration, F::size,  F::trackNumber, F::recentlyPlayed, F::mostPlayed};
  static const QList<F> none;
  switch (kind) {
    case TrackListKind::library:
      return library;
    case TrackListKind::playlist:
    case TrackListKind::favorites:
      return playlist;
    case TrackListKind::album:
      return album;
    case TrackListKind::artist:
      return artist;
    case TrackListKind::genre:
      return genre;
    case TrackListKind::smart:
      return none;
  }
  return none;
}

SortChoice defaultSortChoice(TrackListKind kind) {
  switch (kind) {
    case TrackListKind::album:
      return {SortField::trackNumber, true};
    case TrackListKind::smart:
      // Smart lists are offered no fields at all, so resolveSortChoice never replaces custom for
      // them.
      return {SortField::custom, true};
    default:
      return {SortField::name, true};
  }
}

QString sortFieldKey(TrackListKind kind) { return QStringLiteral("sort_field_") + trackListKindName(kind); }

QString sortAscendingKey(TrackListKind kind) {
  return QStringLiteral("sort_ascending_") + trackListKindName(kind);
}

// For an album list, a stored "album" with false gives trackNumber descending: the name is known,
// but album lists do not offer that field, so the default field stays.
SortChoice resolveSortChoice(TrackListKind kind, const std::optional<QString>& storedField,
                             std::optional<bool> storedAscending) {
  SortChoice choice = defaultSortChoice(kind);
  if (storedField) {
    const auto field = sortFieldNamed(*storedField);
    if (field && sortFieldsFor(kind).contains(*field)) choice.field = *field;
  }
  // The stored direction counts even when the stored field was refused.
  choice.ascending = storedAscending.value_or(true);
  return choice;
}

}  // namespace qlm
