#pragma once
// The queue side panel's rows and actions: the queue in play order (the same track may stand
// twice), the current row, jumping to a row, removing one, moving one by drag, and clearing all
// but the current item.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QAbstractListModel>

#include "core/playback/queue_controller.h"
#include "core/utils/task.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class QueuePanelModel : public QAbstractListModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(QueueRows)
  QML_SINGLETON
  Q_PROPERTY(int count READ rowCount NOTIFY stateChanged)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  Q_PROPERTY(bool inQueueMode READ inQueueMode NOTIFY stateChanged)
  /// "Clear All" needs at least two items.
  Q_PROPERTY(bool canClear READ canClear NOTIFY stateChanged)

 public:
  enum Role { KeyRole = Qt::UserRole + 1, TitleRole, ArtistRole, ArtworkIdRole, IsCurrentRole };

  explicit QueuePanelModel(ProviderContainer& c);
  static QueuePanelModel* create(QQmlEngine*, QJSEngine* js);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int currentIndex() const { return items_.currentIndex; }
  bool inQueueMode() const { return items_.inQueueMode; }
  bool canClear() const { return items_.items.size() >= 2; }

  /// Plays the row and closes the panel.
  Q_INVOKABLE void jumpTo(int row);
  Q_INVOKABLE void remove(int row);
  /// A row dragged from `from` now stands at `to`.
  Q_INVOKABLE void move(int from, int to);
  /// Asks "Are you sure?"; on confirmation clears all but the current item, then the notice
  /// "Queue cleared".
  Q_INVOKABLE void clearAll();

 signals:
  void stateChanged();
  void currentIndexChanged();

 private:
  void follow();
  /// The current item moved from row `before` within the same rows.
  void tellCurrentMoved(int before);
  Task<> confirmAndClear();

  ProviderContainer& c_;
  std::shared_ptr<QueueController> queue_;
  QueueState items_;
};

inline const Provider<QueuePanelModel> queuePanelModelProvider{
    "queuePanelModelProvider", [](ProviderContainer& c) { return std::make_shared<QueuePanelModel>(c); }};

}  // namespace qlm
