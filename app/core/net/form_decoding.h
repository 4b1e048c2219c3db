#pragma once
// Percent-encoding as the web uses it: decoding of query parameters and path segments, and the
// encoding of ECMAScript's encodeURIComponent (RFC 2396's unreserved set stays as it is).

#include <QByteArray>
#include <QString>
#include <optional>

namespace qlm {

/// Decodes %XX escapes (and "+" as a blank when `plusIsBlank`) into bytes; none when a "%" is
/// not followed by two hexadecimal digits.
std::optional<QByteArray> percentDecode(QByteArrayView text, bool plusIsBlank);
/// The value of the first parameter `name` of a query ("a=1&b=2"), decoded as an HTML form
/// does and read as UTF-8; none when absent or badly escaped.
std::optional<QString> formValue(const QByteArray& query, const QByteArray& name);
/// The UTF-8 bytes of `text` percent-encoded, except A-Z a-z 0-9 and - _ . ! ~ * ' ( ).
QByteArray encodeUriComponent(const QString& text);

}  // namespace qlm
