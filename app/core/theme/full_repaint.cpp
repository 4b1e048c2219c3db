#include "core/theme/full_repaint.h"

#include <private/qquickwindow_p.h>
#include <private/qsgabstractsoftwarerenderer_p.h>
#include <QSGRendererInterface>

#include "core/l10n/l10n.h"

namespace qlm {

namespace {

bool softwareRendered(const QQuickWindow* window) {
  return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace

FullRepaint::FullRepaint(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);  // so that update() reaches updatePaintNode at the next sync
  connect(&L10n::instance(), &L10n::changed, this, &FullRepaint::repaint);
}

void FullRepaint::repaint() {
  if (!softwareRendered(window())) return;
  asked_ = true;
  update();
}

// Runs while the scene is synchronised, before the frame is rendered: the renderer then starts
// the frame with its whole window dirty. Before the first frame there is no renderer yet, and
// the first frame paints everything anyway.
QSGNode* FullRepaint::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  delete old;
  if (asked_ && softwareRendered(window()))
    if (QSGRenderer* renderer = QQuickWindowPrivate::get(window())->renderer)
      static_cast<QSGAbstractSoftwareRenderer*>(renderer)->markDirty();
  asked_ = false;
  return nullptr;
}

}  // namespace qlm
