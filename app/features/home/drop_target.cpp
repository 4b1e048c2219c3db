/*
 * Turns drag events from QML into a shared hover flag and passes dropped local files to the import
 * as a background task, with the notice service handed along.
 */
#include "features/home/drop_target.h"

#include "core/di/qml_container.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "features/import/import_service.h"
#include "shared/notices/notice_service.h"

namespace qlm {

DropTarget::DropTarget(ProviderContainer& c, QObject* parent) : QObject(parent), c_(c) {}

DropTarget* DropTarget::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, dropTargetProvider);
}

void DropTarget::dragEntered() { c_.read(dropHoverProvider).set(true); }

void DropTarget::dragLeft() { c_.read(dropHoverProvider).set(false); }

void DropTarget::dropped(const QList<QUrl>& urls) {
  // Cleared before the URLs are looked at, so the hover state ends even when the drop holds no
  // local file.
  c_.read(dropHoverProvider).set(false);
  QStringList paths;
  for (const QUrl& url : urls) {
    // Web links and other non-local URLs have no path to import and are skipped.
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  if (!paths.isEmpty())
    runInBackground(c_.read(importServiceProvider).importDropped(paths), lcImport,
                    QStringLiteral("import dropped files"), &c_.read(noticeServiceProvider));
}

}  // namespace qlm
