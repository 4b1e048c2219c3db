#pragma once
// A small state cell of the provider container: one value that any screen reads, watches and sets.
// C++ uses the typed StateCell<T>; QML binds to `value` (none is undefined) through the base.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>
#include <optional>

namespace qlm {

class StateCellBase : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(StateCell)
  QML_UNCREATABLE("State cells come from the provider container")
  Q_PROPERTY(QVariant value READ variant WRITE setVariant NOTIFY changed)

 public:
  using QObject::QObject;
  virtual QVariant variant() const = 0;
  virtual void setVariant(const QVariant& value) = 0;

 signals:
  void changed();
};

namespace state_cell_detail {
template <class T>
QVariant toVariant(const T& v) {
  if constexpr (std::is_enum_v<T>) {
    return QVariant(static_cast<int>(v));
  } else {
    return QVariant::fromValue(v);
  }
}
template <class T>
QVariant toVariant(const std::optional<T>& v) {
  return v ? toVariant(*v) : QVariant();
}
template <class T>
struct FromVariant {
  static T get(const QVariant& v) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(v.toInt());
    } else {
      return v.value<T>();
    }
  }
};
template <class T>
struct FromVariant<std::optional<T>> {
  static std::optional<T> get(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return FromVariant<T>::get(v);
  }
};
}  // namespace state_cell_detail

template <class T>
class StateCell : public StateCellBase {
 public:
  explicit StateCell(T initial = T{}) : value_(std::move(initial)) {}

  const T& get() const { return value_; }
  /// Replaces the value; watchers hear of it only when it differs.
  void set(T value) {
    if (value == value_) return;
    value_ = std::move(value);
    emit changed();
  }

  QVariant variant() const override { return state_cell_detail::toVariant(value_); }
  void setVariant(const QVariant& value) override { set(state_cell_detail::FromVariant<T>::get(value)); }

 private:
  T value_;
};

}  // namespace qlm
