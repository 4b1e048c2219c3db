#pragma once
// The header fields of one HTTP message, in the order they came, with names matched without regard
// to case (as HTTP wants) and values kept byte for byte.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace qlm {

class HttpHeaders {
 public:
  void add(QByteArray name, QByteArray value) { fields_.append({std::move(name), std::move(value)}); }
  /// Replaces every field of that name with one field.
  void set(const QByteArray& name, QByteArray value);
  void remove(const QByteArray& name);

  /// The value of the first field of that name; none when there is none.
  std::optional<QByteArray> value(const QByteArray& name) const;
  /// Every value of that name, in order.
  QList<QByteArray> values(const QByteArray& name) const;
  bool has(const QByteArray& name) const { return value(name).has_value(); }
  /// True when a comma-separated list field (Connection, Transfer-Encoding) holds `token`.
  bool listHas(const QByteArray& name, const QByteArray& token) const;

  const QList<QPair<QByteArray, QByteArray>>& fields() const { return fields_; }
  int size() const { return static_cast<int>(fields_.size()); }

 private:
  QList<QPair<QByteArray, QByteArray>> fields_;
};

/// The value of a parameter of a header such as Content-Type ("multipart/form-data; boundary=x"):
/// quoted or bare, parameter names matched without regard to case. None when it is absent.
std::optional<QByteArray> headerParameter(const QByteArray& headerValue, const QByteArray& name);

}  // namespace qlm
