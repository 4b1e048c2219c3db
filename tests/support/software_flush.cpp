#include "support/software_flush.h"

#include <private/qquickwindow_p.h>
#include <private/qsgsoftwarerenderer_p.h>
#include <private/qwindow_p.h>
#include <QSGRendererInterface>

namespace qlm::test {

QRegion lastSoftwareFlush(QQuickWindow& window) {
  if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software) return {};
  QSGRenderer* renderer = QQuickWindowPrivate::get(&window)->renderer;
  return renderer ? static_cast<QSGSoftwareRenderer*>(renderer)->flushRegion() : QRegion();
}

bool updateRequestPending(QWindow& window) { return QWindowPrivate::get(&window)->updateRequestPending; }

}  // namespace qlm::test
