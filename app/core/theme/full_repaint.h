#pragma once
// Makes the software renderer repaint the whole window in one go when most of it changes at once:
// a language switch (every text re-translated), a step of the theme blend or a text-size change
// (every text recoloured or laid out anew).
//
// Qt Quick's software renderer keeps a dirty region per changed node and merges them all, front
// to back; with hundreds of texts changing together the merging grows with the square of their
// number (500 texts: about 40 ms of a 50 ms frame). When the frame starts with the whole window
// dirty, that region is one rectangle from the start, and the frame costs what a plain full
// repaint costs. FullRepaint asks for exactly that frame and for nothing else: it adds no node
// to the scene, so every other frame repaints and sends to the screen only what changed. (A node
// kept in front of the window would do the same for the asked frame, but the renderer sends
// the whole rectangle of such a node whenever anything beneath it changes: a 24-pixel animation
// would copy the whole window to the X server every step.)
//
// It follows L10n by itself; WholeWindowRepaint.qml places it in the window and calls repaint()
// for the theme's changes. Under other renderers it does nothing: they redraw every frame anyway.

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace qlm {

class FullRepaint : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit FullRepaint(QQuickItem* parent = nullptr);

  /// The next frame repaints the whole window (under the software renderer).
  Q_INVOKABLE void repaint();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

 private:
  bool asked_ = false;  // read while the scene is synchronised
};

}  // namespace qlm
