/*
 * Binds a sheet to its provider container and to the queue item that is current at that moment.
 * QML's componentComplete and the queued call of the C++ constructor both end in attach, which
 * stores the container, watches the queue and then calls started(), so a subclass can use
 * controller() from there on.
 */
#include "features/lyrics/lyrics_sheet_session.h"

#include <QQmlEngine>

#include "core/di/qml_container.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "features/lyrics/lyrics_providers.h"

namespace qlm {

LyricsSheetSession::LyricsSheetSession(QObject* parent) : QObject(parent) {}

LyricsSheetSession::LyricsSheetSession(ProviderContainer& c, QObject* parent) : QObject(parent) {
  // Virtual calls reach the subclass only once it is made.
  QMetaObject::invokeMethod(
      this, [this, &c] { attach(c); }, Qt::QueuedConnection);
}

void LyricsSheetSession::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (!c) qFatal("a lyrics sheet needs a provider container on its engine");
  attach(*c);
}

void LyricsSheetSession::attach(ProviderContainer& c) {
  c_ = &c;
  QueueController& queue = c.read(queueControllerProvider);
  const auto current = [&queue] {
    const auto item = queue.state().current();
    return item ? std::optional(item->id()) : std::nullopt;
  };
  // openedWith is a copy of the id at attach time, so queue changes that leave the current id the
  // same do not close the sheet.
  connect(&queue, &QueueController::stateChanged, this, [this, current, openedWith = current()] {
    if (current() != openedWith) close();
  });
  started();
}

LyricsController& LyricsSheetSession::controller() const { return c_->read(lyricsControllerProvider); }

std::optional<QString> LyricsSheetSession::trackId() {
  // The outer optional tells whether the queue was asked, the inner one whether it had an item, so
  // "no track" is remembered too.
  if (!trackId_)
    trackId_ = controller().currentItem() ? std::optional(controller().currentItem()->id()) : std::nullopt;
  return *trackId_;
}

void LyricsSheetSession::close() {
  if (closed_) return;
  closed_ = true;
  emit closeRequested();
}

void LyricsSheetSession::start(Task<> work, const char* operation) {
  runInBackground(std::move(work), lcLyrics, QString::fromLatin1(operation));
}

}  // namespace qlm
