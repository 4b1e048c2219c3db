#include "features/queue/queue_panel_model.h"

#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "core/playback/playback_controller.h"
#include "core/ui/background_task.h"
#include "core/ui/dialog_service.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"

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
    case KeyRole:
      return item.id() + u'-' + QString::number(index.row());
    case Qt::DisplayRole:
    case TitleRole:
      return item.title();
    case ArtistRole:
      return item.artist();
    case ArtworkIdRole:
      return item.artworkId();
    case IsCurrentRole:
      return index.row() == items_.currentIndex;
    default:
      return {};
  }
}

QHash<int, QByteArray> QueuePanelModel::roleNames() const {
  return {{KeyRole, "key"},
          {TitleRole, "title"},
          {ArtistRole, "artist"},
          {ArtworkIdRole, "artworkId"},
          {IsCurrentRole, "isCurrent"}};
}

namespace {

bool sameEntry(const QueueItem& a, const QueueItem& b) { return a.id() == b.id(); }

// The first position from which `a` and `b` differ, and how many entries at their ends agree.
std::pair<qsizetype, qsizetype> commonEnds(const QList<QueueItem>& a, const QList<QueueItem>& b) {
  qsizetype prefix = 0;
  while (prefix < a.size() && prefix < b.size() && sameEntry(a[prefix], b[prefix])) ++prefix;
  qsizetype suffix = 0;
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         sameEntry(a[a.size() - 1 - suffix], b[b.size() - 1 - suffix]))
    ++suffix;
  return {prefix, suffix};
}

// True when b[from, from + n) is a[from, from + n) with its first entry moved to the end.
bool movedFirstToLast(const QList<QueueItem>& a, const QList<QueueItem>& b, qsizetype from, qsizetype n) {
  if (n < 2 || !sameEntry(a[from], b[from + n - 1])) return false;
  for (qsizetype i = 1; i < n; ++i) {
    if (!sameEntry(a[from + i], b[from + i - 1])) return false;
  }
  return true;
}

}  // namespace

// The queue's change is told as the rows it removes, inserts or moves, so the list keeps its
// place: a reset would send it back to the first row after every remove or reorder.
void QueuePanelModel::follow() {
  const QueueState next = queue_->state();
  const QueueState before = items_;
  if (before.items == next.items) {  // a change of song, or of the modes: the rows stay as they are
    items_ = next;
    tellCurrentMoved(before.currentIndex);
    emit stateChanged();
    if (items_.currentIndex != before.currentIndex) emit currentIndexChanged();
    return;
  }
  const auto [prefix, suffix] = commonEnds(before.items, next.items);
  const qsizetype oldMiddle = before.items.size() - prefix - suffix;
  const qsizetype newMiddle = next.items.size() - prefix - suffix;
  const int from = int(prefix);
  if (oldMiddle == newMiddle && movedFirstToLast(before.items, next.items, prefix, oldMiddle)) {
    beginMoveRows({}, from, from, {}, from + int(oldMiddle));
    items_ = next;
    endMoveRows();
  } else if (oldMiddle == newMiddle && movedFirstToLast(next.items, before.items, prefix, oldMiddle)) {
    beginMoveRows({}, from + int(oldMiddle) - 1, from + int(oldMiddle) - 1, {}, from);
    items_ = next;
    endMoveRows();
  } else {
    if (oldMiddle > 0) {
      beginRemoveRows({}, from, from + int(oldMiddle) - 1);
      items_.items.remove(prefix, oldMiddle);
      endRemoveRows();
    }
    if (newMiddle > 0) {
      beginInsertRows({}, from, from + int(newMiddle) - 1);
      if (items_.items.isEmpty()) {
        items_.items = next.items;  // every row is new: the queue's own list, not a copy of it
      } else {
        items_.items.insert(prefix, newMiddle, QueueItem{});
        std::copy_n(next.items.cbegin() + prefix, newMiddle, items_.items.begin() + prefix);
      }
      endInsertRows();
    }
    items_ = next;
  }
  // Rows keep their place but may show other values: durations filled in, the current mark, the
  // keys of rows that moved up or down.
  if (!items_.items.isEmpty()) emit dataChanged(index(0), index(rowCount() - 1));
  emit stateChanged();
  if (items_.currentIndex != before.currentIndex) emit currentIndexChanged();
}

// Only the rows that lose and gain the mark change: every row told would make each row the list
// has built read all its values again at every change of song, shown or not.
void QueuePanelModel::tellCurrentMoved(int before) {
  if (items_.currentIndex == before) return;
  for (const int row : {before, items_.currentIndex}) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row), index(row), {IsCurrentRole});
  }
}

void QueuePanelModel::jumpTo(int row) {
  if (row < 0 || row >= rowCount()) return;
  runInBackground(c_.read(playbackControllerProvider).playQueueItem(row), lcQueue,
                  QStringLiteral("play a queue item"), &c_.read(noticeServiceProvider));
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
  runInBackground(confirmAndClear(), lcQueue, QStringLiteral("clear the queue"),
                  &c_.read(noticeServiceProvider));
}

Task<> QueuePanelModel::confirmAndClear() {
  const bool confirmed =
      co_await c_.read(dialogServiceProvider).confirm(qlm::tr("Are you sure?"), qlm::tr("Clear All"));
  if (!confirmed) co_return;
  co_await c_.read(playbackControllerProvider).clearQueue();
  c_.read(noticeServiceProvider).showNotice(qlm::tr("Queue cleared"));
}

}  // namespace qlm
