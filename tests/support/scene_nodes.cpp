#include "support/scene_nodes.h"

#include <private/qquickitem_p.h>
#include <private/qquickwindow_p.h>
#include <private/qsgrenderer_p.h>

namespace qlm::test {
namespace {

int countFrom(const QSGNode* node) {
  int count = 1;
  for (const QSGNode* child = node->firstChild(); child; child = child->nextSibling())
    count += countFrom(child);
  return count;
}

const QSGNode* sceneRoot(QQuickWindow* window) {
  const QSGRenderer* renderer = window ? QQuickWindowPrivate::get(window)->renderer : nullptr;
  return renderer ? renderer->rootNode() : nullptr;
}

}  // namespace

int sceneNodeCount(QQuickWindow& window) {
  const QSGNode* root = sceneRoot(&window);
  return root ? countFrom(root) : 0;
}

int sceneNodesOf(QQuickItem* item) {
  const QSGNode* root = item ? sceneRoot(item->window()) : nullptr;
  const QSGNode* own = item ? QQuickItemPrivate::get(item)->itemNodeInstance : nullptr;
  if (!root || !own) return 0;
  // A hidden item keeps its node, taken out of its parent's: count it only when it hangs from the root.
  for (const QSGNode* up = own; up; up = up->parent())
    if (up == root) return countFrom(own);
  return 0;
}

}  // namespace qlm::test
