#pragma once
// The tracks of one album, artist or genre, following the library: the track list page of a
// group's detail reads them. Empty while the library is loading or failed, and once the last of
// its tracks was deleted or retagged (`gone`).

#include <memory>

#include "features/library/library_groups.h"
#include "features/library/track_source.h"
#include "shared/navigation/group_ref.h"

namespace qlm {

class GroupTracks : public TrackSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Group track lists come from the groups screen")

 public:
  GroupTracks(std::shared_ptr<LibraryGroups> groups, GroupRef group, QObject* parent = nullptr);

  const GroupRef& group() const { return group_; }
  bool loading() const override { return groups_->loading(); }
  QString error() const override { return groups_->error(); }
  const TrackList& tracks() const override { return tracks_; }
  /// The library is loaded and no track belongs to the group any more.
  bool gone() const { return !loading() && tracks_.isEmpty(); }

 private:
  void reread();

  std::shared_ptr<LibraryGroups> groups_;
  GroupRef group_;
  TrackList tracks_;
};

}  // namespace qlm
