#pragma once
// The add-to-playlist sheet: what is being added, the playlists with how many of the tracks each
// holds already, a search once there are many playlists, and the adding itself, into an existing
// playlist or a new one. Nothing is written until a row or the new-playlist flow adds tracks.
// The counts follow the database while the sheet is open. Owned by showAddToPlaylistDialog,
// shown by the layer's AddToPlaylistSheet; UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/library/library_tracks.h"

namespace qlm {

/// The text and icon of the notice after adding `total` ids of which `added` went in.
struct AddedNotice {
  QString text;
  QString icon;  ///< "check" when something was added, else "close"
};
AddedNotice addedNotice(int added, int total);

class AddToPlaylistState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by showAddToPlaylistDialog")
  Q_PROPERTY(int trackCount READ trackCount CONSTANT)
  /// One track: {title, artist, artworkId}; several: {title "%@ Tracks", detail, artworkIds}.
  Q_PROPERTY(QVariantMap songs READ songs CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(bool searchShown READ searchShown NOTIFY rowsChanged)
  /// The matching playlists: [{id, name, subtitle, allIn, artworkIds}] in name order.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

 public:
  AddToPlaylistState(ProviderContainer& c, TrackList tracks, QObject* parent = nullptr);

  int trackCount() const { return int(tracks_.size()); }
  QVariantMap songs() const;
  QString search() const { return search_; }
  void setSearch(const QString& search);
  bool searchShown() const;
  QVariantList rows() const { return rows_; }

  /// Adds the tracks to the playlist; closes the sheet when any went in.
  Q_INVOKABLE void addTo(const QString& playlistId);
  /// Asks for a name and adds the tracks to a new playlist of that name.
  Q_INVOKABLE void newPlaylist();
  /// The sheet went away (a close button, a tap outside, a successful add).
  Q_INVOKABLE void close();
  bool isClosed() const { return closed_; }

  /// Adds and tells the user; true when any track went in. For tests and the flows above.
  bool addToNow(const QString& playlistId);
  Task<void> runNewPlaylist();

 signals:
  void searchChanged();
  void rowsChanged();
  /// Emitted once; the layer closes the sheet on it when C++ closed it.
  void closed();

 private:
  void rebuild();

  ProviderContainer& c_;
  TrackList tracks_;
  QString search_;
  QVariantList rows_;
  QSet<QString> watched_;
  bool closed_ = false;
};

/// Opens the sheet for `tracks`; completes when it closes. The outcome is told by notices.
Task<void> showAddToPlaylistDialog(ProviderContainer& c, TrackList tracks);

/// Makes the track menus, the selection bar and the player offer "Add To Playlist" with this sheet.
void connectAddToPlaylist(ProviderContainer& c);

}  // namespace qlm
