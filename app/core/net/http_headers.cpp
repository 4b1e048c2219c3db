/*
 * Looks up and edits header fields by name without regard to case, and picks single parameters out
 * of a header value. The lookups scan the field list in order, so a name may occur more than once:
 * value takes the first, values collects them all, and listHas builds on values.
 */
#include "core/net/http_headers.h"

namespace qlm {

namespace {

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

void HttpHeaders::set(const QByteArray& name, QByteArray value) {
  // Drops every field of this name first, so repeated ones collapse into the new value.
  remove(name);
  add(name, std::move(value));
}

void HttpHeaders::remove(const QByteArray& name) {
  fields_.removeIf([&](const auto& field) { return sameName(field.first, name); });
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const {
  for (const auto& [fieldName, fieldValue] : fields_)
    if (sameName(fieldName, name)) return fieldValue;
  return std::nullopt;
}

QList<QByteArray> HttpHeaders::values(const QByteArray& name) const {
  QList<QByteArray> found;
  for (const auto& [fieldName, fieldValue] : fields_)
    if (sameName(fieldName, name)) found.append(fieldValue);
  return found;
}

bool HttpHeaders::listHas(const QByteArray& name, const QByteArray& token) const {
  // A list may be spread over repeated fields: "a, b" in one and "c" in another count as one list
  // of three.
  for (const QByteArray& v : values(name))
    for (const QByteArray& item : v.split(','))
      if (sameName(item.trimmed(), token)) return true;
  return false;
}

// With `x; name="a;b"; file=c`, name gives "a;b" and file gives "c". The first match wins, and a
// parameter without "=" gives an empty value, not none.
std::optional<QByteArray> headerParameter(const QByteArray& headerValue, const QByteArray& name) {
  // Walk the parameters after the first ";", honouring quoted strings so that a ";" inside quotes
  // does not end a value.
  qsizetype i = headerValue.indexOf(';');
  if (i < 0) return std::nullopt;
  const qsizetype n = headerValue.size();
  while (i < n) {
    ++i;  // past ';'
    while (i < n && (headerValue[i] == ' ' || headerValue[i] == '\t')) ++i;
    const qsizetype nameStart = i;
    while (i < n && headerValue[i] != '=' && headerValue[i] != ';') ++i;
    const QByteArray paramName = headerValue.mid(nameStart, i - nameStart).trimmed();
    QByteArray paramValue;
    if (i < n && headerValue[i] == '=') {
      ++i;
      while (i < n && (headerValue[i] == ' ' || headerValue[i] == '\t')) ++i;
      if (i < n && headerValue[i] == '"') {
        ++i;
        while (i < n && headerValue[i] != '"') {
          // A backslash makes the next character literal, so an escaped quote does not end the
          // value.
          if (headerValue[i] == '\\' && i + 1 < n) ++i;
          paramValue.append(headerValue[i]);
          ++i;
        }
        // Without a closing quote this steps beyond n, which the "i < n" tests below and the outer
        // loop tolerate.
        ++i;  // past the closing quote
        while (i < n && headerValue[i] != ';') ++i;
      } else {
        const qsizetype valueStart = i;
        while (i < n && headerValue[i] != ';') ++i;
        paramValue = headerValue.mid(valueStart, i - valueStart).trimmed();
      }
    }
    if (sameName(paramName, name)) return paramValue;
  }
  return std::nullopt;
}

}  // namespace qlm
