#include "features/queue/queue_panel_model.h"

#include "core/audio/playback_controller.h"
#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "core/utils/background_task.h"
#include "core/utils/log_categories.h"
#include "features/home/screen_flags.h"
#include "shared/notices/notice_service.h"
#include "core/ui/dialog_service.h"
#include "core/utils/task.h"

namespace qlm {

QueuePanelModel::QueuePanelModel(ProviderContainer& c) : c_(c), queue_(c.shared(queueControllerProvider)) {
  items_ = queue_->state();
  connect(queue_.get(), &QueueController::stateChanged, this, &QueuePanelModel::follow);
}

QueuePanelModel* QueuePanelModel::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, queuePanelModelProvider);
}

int QueuePanelModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(items_.items.size());
}

QVariant QueuePanelModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const QueueItem& item = items_.items[index.row()];
  switch (role) {
    case KeyRole: return item.id + u'-' + QString::number(index.row());
    case Qt::DisplayRole:
    case TitleRole: return item.title;
    case ArtistRole: return item.artist;
    case ArtworkIdRole: return item.artworkId;
    case IsCurrentRole: return index.row() == items_.currentIndex;
    default: return {};
  }
}

QHash<int, QByteArray> QueuePanelModel::roleNames() const {
  return {{KeyRole, "key"}, {TitleRole, "title"}, {ArtistRole, "artist"}, {ArtworkIdRole, "artworkId"},
          {IsCurrentRole, "isCurrent"}};
}

void QueuePanelModel::follow() {
  const int before = items_.currentIndex;
  beginResetModel();
  items_ = queue_->state();
  endResetModel();
  emit stateChanged();
  if (items_.currentIndex != before) emit currentIndexChanged();
}

void QueuePanelModel::jumpTo(int row) {
  if (row < 0 || row >= rowCount()) return;
  runInBackground(c_.read(playbackControllerProvider).playQueueItem(row), lcQueue, QStringLiteral("play a queue item"),
                  &c_.read(noticeServiceProvider));
  c_.read(queuePanelVisibleProvider).set(false);
}

void QueuePanelModel::remove(int row) {
  if (row < 0 || row >= rowCount()) return;
  runInBackground(c_.read(playbackControllerProvider).removeFromQueue(row), lcQueue,
                  QStringLiteral("remove a queue item"), &c_.read(noticeServiceProvider));
}

void QueuePanelModel::move(int from, int to) {
  if (from == to || from < 0 || from >= rowCount()) return;
  queue_->reorder(from, to);
}

void QueuePanelModel::clearAll() {
  runInBackground(confirmAndClear(), lcQueue, QStringLiteral("clear the queue"), &c_.read(noticeServiceProvider));
}

Task<> QueuePanelModel::confirmAndClear() {
  const bool confirmed =
      co_await c_.read(dialogServiceProvider).confirm(qlm::tr("Are you sure?"),
                                                      qlm::tr("Clear All"));
  if (!confirmed) co_return;
  co_await c_.read(playbackControllerProvider).clearQueue();
  c_.read(noticeServiceProvider).showNotice(qlm::tr("Queue cleared"));
}

double QueuePanelModel::offsetForCurrent() const { return std::max(0, items_.currentIndex - 2) * 56.5; }

}  // namespace qlm
