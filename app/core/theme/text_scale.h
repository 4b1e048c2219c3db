#pragma once
// The text-size mechanism's exemptions: an item with TextScale.mode Fixed shows every QlmText
// below it unscaled (factor 1), with Default at the default level's scale (16/17), whatever the
// user's text size. QlmText reads TextScale.factor: the nearest such ancestor's factor, or the
// application's text scale (Theme.textScale) when there is none. FixedTextSize and
// DefaultTextSize are the QML wrappers.

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QQuickItem;

namespace qlm {

class TextScale : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("attached: TextScale.mode, TextScale.override")
  QML_ATTACHED(TextScale)
  Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
  /// The exempting ancestor's factor, or 0 when the application's scale applies.
  Q_PROPERTY(double override READ override NOTIFY overrideChanged)

 public:
  enum Mode { Inherit, Fixed, Default };
  Q_ENUM(Mode)

  explicit TextScale(QObject* attachee);
  static TextScale* qmlAttachedProperties(QObject* object) { return new TextScale(object); }

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  double override() const { return override_; }

  static double factorOf(Mode mode);

 signals:
  void modeChanged();
  void overrideChanged();

 private:
  void refresh();

  QQuickItem* item_;
  Mode mode_ = Inherit;
  double override_ = 0;
  QList<QMetaObject::Connection> watched_;
};

}  // namespace qlm
