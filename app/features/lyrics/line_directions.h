#pragma once
// Lets every line of a text edit run in its own direction, found from its first letter, as a
// plain-text editor lays out mixed lyrics: left to right for an English line, right to left for an
// Arabic or Hebrew one. Left to itself, Qt Quick's text edit gives the whole text the direction of
// its first line, so one Arabic line on top turns every English line around, its time stamp at
// the far end. UI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace qlm {

class LineDirections : public QObject {
  Q_OBJECT
  QML_ELEMENT
  /// A TextEdit or TextArea.
  Q_PROPERTY(QQuickItem* edit READ edit WRITE setEdit NOTIFY editChanged)

 public:
  explicit LineDirections(QObject* parent = nullptr);

  QQuickItem* edit() const { return edit_; }
  void setEdit(QQuickItem* edit);

 signals:
  void editChanged();

 private slots:
  // The text edit sets the direction again whenever its text or layout changes; this follows it.
  void letLinesChoose();

 private:
  QPointer<QQuickItem> edit_;
};

}  // namespace qlm
