#pragma once
// The smart lists as their screens read them (QML singleton `SmartPlaylists`): the overview's
// sections with the first tracks of each non-empty list as cards, playing from a card, "Show All",
// and the whole list of one smart list as a track source for its track list page. UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "features/library/track_source.h"
#include "features/playlists/smart/smart_lists.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ListPlayback;

/// The whole of one smart list, following the library.
class SmartListSource : public TrackSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Smart list sources come from SmartPlaylists")

 public:
  SmartListSource(std::shared_ptr<SmartLists> lists, SmartList list);
  bool loading() const override { return lists_->loading(); }
  QString error() const override { return {}; }
  const TrackList& tracks() const override { return tracks_; }

 private:
  void reread();
  std::shared_ptr<SmartLists> lists_;
  SmartList list_;
  TrackList tracks_;
};

/// The rows of a list-card section: 1 for up to 2 tracks, 2 for 3, else 3.
int smartListCardRows(int trackCount);

class SmartListsScreenState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(SmartPlaylists)
  QML_SINGLETON
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool libraryEmpty READ libraryEmpty NOTIFY changed)
  /// [{list, title, grid, rows, cards: [{id, title, artist, artworkId, duration}]}] of the
  /// non-empty lists in their order. A library change that alters nothing shown here announces
  /// nothing, so the overview keeps its sections, their scroll positions and the pointer's target.
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(QString currentId READ currentId NOTIFY playbackChanged)
  Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)

 public:
  explicit SmartListsScreenState(ProviderContainer& c);
  static SmartListsScreenState* create(QQmlEngine*, QJSEngine* js);

  bool loading() const { return shown().loading; }
  bool libraryEmpty() const { return shown().libraryEmpty; }
  QVariantList sections() const { return shown().sections; }
  QString currentId() const;
  bool playing() const;

  Q_INVOKABLE QString title(int list) const;
  /// A card's click: the now-playing screen for the current track, else plays the section's cards.
  Q_INVOKABLE void play(int list, int index);
  Q_INVOKABLE void showAll(int list);
  Q_INVOKABLE qlm::SmartListSource* source(int list);

 signals:
  void changed();
  void playbackChanged();

 private:
  struct Shown {
    bool loading = true;
    bool libraryEmpty = false;
    QVariantList sections;
    bool operator==(const Shown&) const = default;
  };
  Shown read() const;
  const Shown& shown() const;
  void follow();

  ProviderContainer& c_;
  std::shared_ptr<SmartLists> lists_;
  mutable std::optional<Shown> shown_;  ///< what was last read; none: read again when asked
  std::shared_ptr<ListPlayback> playback_;
  std::array<std::unique_ptr<SmartListSource>, kSmartLists.size()> sources_;
};

inline const Provider<SmartListsScreenState> smartListsScreenProvider{
    "smartListsScreenProvider",
    [](ProviderContainer& c) { return std::make_shared<SmartListsScreenState>(c); }};

}  // namespace qlm
