#pragma once
// Selection mode of a track list page: the ids the user picked, the
// chosen tracks (those of the sorted list whose id is picked, in sorted order; ids of tracks that
// left the list stay picked but are not chosen), select-all over the shown rows, and the actions
// on the chosen tracks: add to a playlist, queue, send to the phone, and delete (or remove from
// the list, for a list that removes tracks itself). Entering or leaving empties the set and sets
// the window-wide selection flag, which hides the mini player.
//
// Owned by its page controller; UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/library/track_sorting.h"
#include "shared/navigation/screen_flags.h"
#include "shared/widgets/menu_entry.h"

namespace qlm {

class TrackListModel;
class TrackActions;

class TrackListSelection : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A selection belongs to its track list page")
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)
  Q_PROPERTY(int chosenCount READ chosenCount NOTIFY changed)
  /// The shown rows are not empty and every one of them is picked.
  Q_PROPERTY(bool allShownSelected READ allShownSelected NOTIFY changed)
  /// The list offers a remove or delete action, and its label.
  Q_PROPERTY(bool removable READ removable NOTIFY rightsChanged)
  Q_PROPERTY(QString removeLabel READ removeLabel NOTIFY removeLabelChanged)
  /// The add-to-playlist dialog is connected.
  Q_PROPERTY(bool canAddToPlaylist READ canAddToPlaylist NOTIFY rightsChanged)

 public:
  explicit TrackListSelection(TrackListModel& model, QObject* parent = nullptr);
  ~TrackListSelection() override;

  void attach(ProviderContainer& c);
  /// `hasRemove`: the list removes tracks itself (removeRequested); `canDelete`: it offers Delete.
  void setRights(bool hasRemove, bool canDelete);

  bool active() const { return active_; }
  /// Entering or leaving empties the picked set.
  Q_INVOKABLE void setActive(bool active);
  bool isPicked(const QString& id) const { return picked_.contains(id); }
  int chosenCount() const;
  TrackList chosen() const;
  bool allShownSelected() const;
  bool removable() const { return hasRemove_ || canDelete_; }
  QString removeLabel() const;
  bool canAddToPlaylist() const;

  /// A click on a shown row in selection mode.
  Q_INVOKABLE void toggle(int row);
  /// "Deselect All" when every shown row is picked, else "Select All".
  Q_INVOKABLE void toggleAllShown();
  /// The selection menu's entries; empty when nothing is chosen (no menu opens).
  Q_INVOKABLE QList<qlm::MenuEntry> menuEntries() const;
  /// A value of the selection menu: "playlist", "queue", "send" or "remove".
  Q_INVOKABLE void choose(const QVariant& value);
  Q_INVOKABLE void addToPlaylist();
  Q_INVOKABLE void queue();
  Q_INVOKABLE void share();
  Q_INVOKABLE void remove();

 signals:
  void activeChanged();
  void changed();
  void rightsChanged();
  /// The rights or the interface language changed.
  void removeLabelChanged();
  /// Remove this track from the list (lists with hasRemove).
  void removeRequested(const QString& trackId);

 private:
  void setPicked(const QStringList& ids, bool picked);
  void noteListChanged();
  Task<> addChosenToPlaylist(TrackList chosen);
  Task<> deleteChosen(QStringList ids);

  TrackListModel& model_;
  ProviderContainer* c_ = nullptr;
  std::shared_ptr<FlagCell> selectionMode_;
  bool active_ = false;
  bool hasRemove_ = false;
  bool canDelete_ = false;
  QSet<QString> picked_;
};

}  // namespace qlm
