/*
 * Turns a notice's icon or asset into a URL and signals it with the text to the host, or drops the
 * notice when no host is attached.
 */
#include "shared/notices/notice_service.h"

#include "core/di/qml_container.h"

namespace qlm {

NoticeService* NoticesSingleton::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, noticeServiceProvider);
}

QString NoticeService::iconSource(const QString& icon, const QString& asset) {
  const QString path = !asset.isEmpty() ? asset
                       : icon.isEmpty() ? QString()
                                        : "assets/icons/" + icon + ".svg";
  // A colon anywhere marks a full URL; "check" has none and ends as
  // qrc:/Quilmera/assets/icons/check.svg.
  if (path.isEmpty() || path.contains(u':')) return path;  // already a URL
  return "qrc:/Quilmera/" + path;
}

void NoticeService::showNotice(const QString& text, const QString& icon, const QString& asset) {
  if (!hasHost()) return;
  emit noticeShown(text, iconSource(icon, asset));
}

}  // namespace qlm
