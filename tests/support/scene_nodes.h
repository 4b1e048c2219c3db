#pragma once
// The scene-graph nodes of a window as Qt Quick's renderer walks them at every frame: every node
// under the root, a transform node per shown item included. Items that are not shown put none in
// the scene, though their nodes may still exist.

class QQuickItem;
class QQuickWindow;

namespace qlm::test {

/// The nodes in `window`'s scene after its last frame, the root included; 0 before the first one.
int sceneNodeCount(QQuickWindow& window);
/// The nodes that `item` and the items inside it put in its window's scene after the last frame;
/// 0 for an item that is not in it.
int sceneNodesOf(QQuickItem* item);

}  // namespace qlm::test
