#pragma once
// The scale of every text: the user's text size, with its exemptions. An item with TextScale.mode
// Fixed shows every text below it unscaled (factor 1), with Default at the default level's scale
// (16/17), whatever the user's text size. Texts and fields read TextScale.factor and multiply
// their size by it (font.pixelSize: 16 * TextScale.factor): the nearest such ancestor's factor,
// or the application's text scale (the cell below, which the theme keeps equal to
// Theme.textScale) when there is none. FixedTextSize and DefaultTextSize are the QML wrappers.
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/di/provider.h"
#include "core/utils/state_cell.h"

class QQuickItem;

namespace qlm {

using TextScaleCell = StateCell<double>;

/// The application's text scale: the user's text size over the default size 17.
inline const Provider<TextScaleCell> applicationTextScaleProvider{
    "applicationTextScaleProvider",
    [](ProviderContainer&) { return std::make_shared<TextScaleCell>(16.0 / 17.0); }};

class TextScale : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("attached: TextScale.mode, TextScale.factor")
  QML_ATTACHED(TextScale)
  Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
  /// What the sizes of the texts at this item are multiplied by.
  Q_PROPERTY(double factor READ factor NOTIFY factorChanged)

 public:
  enum Mode { Inherit, Fixed, Default };
  Q_ENUM(Mode)

  /// Reads the application's scale from the container attached to the attachee's engine; without
  /// one, the default text size's scale applies.
  explicit TextScale(QObject* attachee);
  static TextScale* qmlAttachedProperties(QObject* object) { return new TextScale(object); }

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  double factor() const { return exemption_ > 0 ? exemption_ : applicationScale(); }

  /// An exemption's factor; 0 for Inherit.
  static double factorOf(Mode mode);

 signals:
  void modeChanged();
  void factorChanged();

 private:
  void refresh();
  double applicationScale() const;

  QQuickItem* item_;
  QPointer<TextScaleCell> application_;
  Mode mode_ = Inherit;
  double exemption_ = 0;  // the nearest exempting ancestor's factor, 0 when none
  QList<QMetaObject::Connection> watched_;
};

}  // namespace qlm
