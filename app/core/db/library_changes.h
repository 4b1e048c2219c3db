#pragma once
// What one or more commits changed in the library database: the ids of the changed records of each
// record type. Track changes are split further: `listedTracks` holds the tracks whose insertion,
// deletion or change of a listed field (everything but the saved playback progress) matters to
// track lists; a track whose progress alone changed is in `ids(RecordType::Track)` only.

#include <QSet>
#include <QString>
#include <array>

namespace qlm {

enum class RecordType { Track, Playlist, PlaylistEntry, PlayStat, LibraryEvent };
inline constexpr int kRecordTypeCount = 5;

struct LibraryChanges {
  std::array<QSet<QString>, kRecordTypeCount> changedIds;
  QSet<QString> listedTracks;
  /// Another connection replaced the data: every record may have changed.
  bool everything = false;

  const QSet<QString>& ids(RecordType type) const { return changedIds[int(type)]; }
  bool touches(RecordType type) const { return everything || !ids(type).isEmpty(); }
  /// True unless the only track changes were saved playback progress.
  bool touchesTrackLists() const { return everything || !listedTracks.isEmpty(); }
  bool isEmpty() const;

  void add(RecordType type, const QString& id, bool listedFieldChanged = true);
  void merge(const LibraryChanges& other);
};

}  // namespace qlm
