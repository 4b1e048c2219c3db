#include "core/theme/repaint_cover.h"

#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include "core/l10n/l10n.h"

namespace qlm {

namespace {

// Covers a rectangle, draws nothing, hides nothing beneath it.
class InvisibleCover : public QSGRenderNode {
 public:
  explicit InvisibleCover(const QRectF& rect) : rect_(rect) {}
  void render(const RenderState*) override {}
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return rect_; }

 private:
  QRectF rect_;
};

bool softwareRendered(const QQuickWindow* window) {
  return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace

RepaintCover::RepaintCover(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  connect(&L10n::instance(), &L10n::changed, this, &RepaintCover::repaint);
}

void RepaintCover::repaint() {
  if (softwareRendered(window())) update();
}

void RepaintCover::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChange(now, before);
  repaint();
}

// Each call answers a request: the cover is replaced, and both the old one's removal and the new
// one's arrival mark its whole rectangle dirty ahead of the other changed nodes.
QSGNode* RepaintCover::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  delete old;
  if (!softwareRendered(window()) || width() <= 0 || height() <= 0) return nullptr;
  return new InvisibleCover(boundingRect());
}

}  // namespace qlm
