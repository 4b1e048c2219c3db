#pragma once
// Makes the software renderer repaint the whole window in one go when most of it changes at once:
// a language switch (every text re-translated), a step of the theme blend or a text-size change
// (every text recoloured or laid out anew).
//
// Qt Quick's software renderer keeps a dirty region per changed node and merges them all, front
// to back; with hundreds of texts changing together the merging grows with the square of their
// number (500 texts: about 40 ms of a 50 ms frame). A changed node in front of everything that
// covers the window makes that region one rectangle from the start, and the frame costs what a
// plain full repaint costs. RepaintCover is that node: it draws nothing, hides nothing, takes no
// input, and exists only under the software renderer (the others redraw every frame anyway).
//
// It follows L10n by itself; WholeWindowRepaint.qml lays it over the window's content and
// calls repaint() for the theme's changes.

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace qlm {

class RepaintCover : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit RepaintCover(QQuickItem* parent = nullptr);

  /// The next frame repaints the whole rectangle of the cover (under the software renderer).
  Q_INVOKABLE void repaint();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
};

}  // namespace qlm
