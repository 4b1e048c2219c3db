#pragma once
// The sort fields that track lists offer, the kinds of track list, and the choice of field and
// direction that each kind remembers.

#include <QList>
#include <QString>
#include <optional>

namespace qlm {

/// In menu order of the widest list; the member names are stored in the preferences.
enum class SortField {
  name,
  title,
  date,
  artist,
  album,
  genre,
  trackNumber,
  duration,
  size,
  custom,
  recentlyPlayed,
  mostPlayed,
};

enum class TrackListKind { library, playlist, favorites, album, artist, genre, smart };

struct SortChoice {
  SortField field = SortField::name;
  bool ascending = true;

  SortChoice withField(SortField f) const { return {f, ascending}; }
  SortChoice withAscending(bool a) const { return {field, a}; }
  bool operator==(const SortChoice&) const = default;
};

QString sortFieldName(SortField field);
std::optional<SortField> sortFieldNamed(const QString& name);
/// The English menu label ("Track Number") and its translation.
QString sortFieldEnglishLabel(SortField field);
QString sortFieldLabel(SortField field);

QString trackListKindName(TrackListKind kind);

/// The fields a kind of list offers, in menu order (none for smart lists).
const QList<SortField>& sortFieldsFor(TrackListKind kind);
SortChoice defaultSortChoice(TrackListKind kind);

/// Preference keys of a kind's stored choice ("sort_field_library", "sort_ascending_library").
QString sortFieldKey(TrackListKind kind);
QString sortAscendingKey(TrackListKind kind);

/// The choice a kind shows for the stored values: a stored field the kind does not offer (or none)
/// gives the kind's default field; no stored direction gives ascending.
SortChoice resolveSortChoice(TrackListKind kind, const std::optional<QString>& storedField,
                             std::optional<bool> storedAscending);

}  // namespace qlm
