#pragma once
// The track picker: every track of the library that is not missing, in natural title order, as it
// was when the picker opened, filtered in memory by title or artist on each keystroke; a selection
// that may hold ids the list does not (a preselected track that is now missing); Select All and
// Deselect All over the visible rows only; and the chosen ids in list order when Done is pressed.
// Owned by showTrackPickerDialog (track_picker_dialog.h), shown by the layer's TrackPickerSheet;
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

#include "features/library/library_tracks.h"

namespace qlm {

class TrackPickerState : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by showTrackPickerDialog")
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
  /// At least one row is visible and every visible row is selected: the button reads "Deselect All".
  Q_PROPERTY(bool allVisibleSelected READ allVisibleSelected NOTIFY selectionChanged)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY searchChanged)

 public:
  enum Role { IdRole = Qt::UserRole + 1, TitleRole, ArtistRole, SelectedRole };

  /// The choices are read here, once, from the library's list.
  TrackPickerState(const TrackList& library, QSet<QString> initiallySelected, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString search() const { return search_; }
  void setSearch(const QString& search);
  int selectedCount() const { return int(selected_.size()); }
  bool allVisibleSelected() const;
  int visibleCount() const { return int(visible_.size()); }

  Q_INVOKABLE void toggle(int row);
  Q_INVOKABLE void toggleAll();
  /// Closes with the chosen ids (nothing happens while none is chosen).
  Q_INVOKABLE void done();
  /// Closes without a result.
  Q_INVOKABLE void cancel();

  bool isClosed() const { return closed_; }
  const std::optional<QStringList>& result() const { return result_; }
  /// The ids of the visible rows, in order (for tests).
  QStringList visibleIds() const;

 signals:
  void searchChanged();
  void selectionChanged();
  void closed();

 private:
  struct Choice {
    QString id;
    QString title;
    QString artist;
    QString lowerTitle;
    QString lowerArtist;
  };
  void finish(std::optional<QStringList> result);

  std::vector<Choice> all_;
  std::vector<int> visible_;  // places in all_
  QSet<QString> selected_;
  QString search_;
  bool closed_ = false;
  std::optional<QStringList> result_;
};

}  // namespace qlm
