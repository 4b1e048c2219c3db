/*
 * Reads the flushed region and the pending update flag from Qt's private window and renderer
 * objects. A non-empty region from lastSoloFrame() takes precedence over the renderer's own.
 */
#include "support/software_flush.h"

#include <private/qquickwindow_p.h>
#include <private/qsgsoftwarerenderer_p.h>
#include <private/qwindow_p.h>
#include <QSGRendererInterface>

#include "core/theme/frame_at_once.h"

namespace qlm::test {

QRegion lastSoftwareFlush(QQuickWindow& window) {
  // This check also makes the static_cast below valid: only with the software backend is the
  // renderer a QSGSoftwareRenderer.
  if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software) return {};
  if (const QRegion solo = lastSoloFrame(window); !solo.isEmpty()) return solo;
  QSGRenderer* renderer = QQuickWindowPrivate::get(&window)->renderer;
  return renderer ? static_cast<QSGSoftwareRenderer*>(renderer)->flushRegion() : QRegion();
}

bool updateRequestPending(QWindow& window) { return QWindowPrivate::get(&window)->updateRequestPending; }

}  // namespace qlm::test
