#pragma once
// Lays its visible children out in rows that wrap, like Flow, but with every row centred: the
// buttons of a message stay in the middle however the text size and the language make them
// wrap. Its implicit height follows the rows. UI thread.

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace qlm {

class CenteredFlow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
  /// Rows run right to left (bind it to LayoutMirroring.enabled).
  Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)

 public:
  explicit CenteredFlow(QQuickItem* parent = nullptr);

  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);
  bool mirrored() const { return mirrored_; }
  void setMirrored(bool mirrored);

 signals:
  void spacingChanged();
  void mirroredChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;

 private:
  void watch(QQuickItem* child);

  qreal spacing_ = 0;
  bool mirrored_ = false;
};

}  // namespace qlm
