#pragma once
// The statistics chart (QML element `StatsChart`): a smooth line through one value per bucket over
// a filled area, a grid of five lines with their labels at the end side, and the bucket labels
// under the points. Drawn with QPainter; nothing is drawn when the plot area has no size or
// there are no values.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>

namespace qlm {

class StatsChart : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList series MEMBER series_ NOTIFY appearanceChanged)
  Q_PROPERTY(QStringList labels MEMBER labels_ NOTIFY appearanceChanged)
  /// StatsUnit of the values, or -1 for none.
  Q_PROPERTY(int unit MEMBER unit_ NOTIFY appearanceChanged)
  Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY appearanceChanged)
  Q_PROPERTY(QColor textColor MEMBER textColor_ NOTIFY appearanceChanged)
  Q_PROPERTY(QColor gridColor MEMBER gridColor_ NOTIFY appearanceChanged)
  Q_PROPERTY(qreal textScale MEMBER textScale_ NOTIFY appearanceChanged)
  Q_PROPERTY(QString fontFamily MEMBER fontFamily_ NOTIFY appearanceChanged)

 public:
  explicit StatsChart(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

 signals:
  void appearanceChanged();

 private:
  QVariantList series_;
  QStringList labels_;
  int unit_ = -1;
  QColor lineColor_;
  QColor textColor_;
  QColor gridColor_;
  qreal textScale_ = 1;
  QString fontFamily_;
};

}  // namespace qlm
