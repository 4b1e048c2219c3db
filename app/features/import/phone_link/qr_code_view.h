#pragma once
// A QR code in the window: `text` drawn as dark square modules on white with a quiet margin of
// `margin` pixels, sharp at the screen's pixel ratio. Text that cannot be encoded leaves the
// square white (and says so on the console once).
//   QrCodeView { width: 220; height: 220; margin: 10; text: link.state.qrText }

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>

namespace qlm {

class QrCodeView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int margin READ margin WRITE setMargin NOTIFY marginChanged)

 public:
  explicit QrCodeView(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  int margin() const { return margin_; }
  void setMargin(int margin);

  void paint(QPainter* painter) override;

 signals:
  void textChanged();
  void marginChanged();

 private:
  QString text_;
  int margin_ = 10;
  QImage drawn_;  // the last drawing, kept while text and size stay
  QString drawnText_;
};

}  // namespace qlm
