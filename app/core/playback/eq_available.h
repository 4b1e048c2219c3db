#pragma once
// Whether the engines accept the equalizer's filter graph: true until the start-up probe or a
// filter failure says otherwise. While it is false the equalizer is stored but never applied.
// UI thread only; lives in the provider container.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"

namespace qlm {

class EqAvailable : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("read from the equalizer")
  Q_PROPERTY(bool value READ get NOTIFY changed)
 public:
  using QObject::QObject;
  bool get() const { return value_; }
  /// Watchers hear of it only when it changes.
  void set(bool value) {
    if (value == value_) return;
    value_ = value;
    emit changed();
  }

 signals:
  void changed();

 private:
  bool value_ = true;
};

inline const Provider<EqAvailable> eqAvailableProvider{
    "eqAvailableProvider", [](ProviderContainer&) { return std::make_shared<EqAvailable>(); }};

}  // namespace qlm
