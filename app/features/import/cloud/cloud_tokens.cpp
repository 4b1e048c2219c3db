/*
 * Converts the tokens and the stored sign-in to and from JSON and tells when an access token is
 * due for renewal. fromResponse reads a token endpoint's answer and turns its lifetime in seconds
 * into an absolute expiry in milliseconds; that expiry is what toJson writes, fromJson reads back
 * and stale compares. A session wraps the tokens' form and adds the email.
 */
#include "features/import/cloud/cloud_tokens.h"

#include <QJsonValue>
#include <cmath>

#include "features/import/cloud/cloud_errors.h"

namespace qlm {

namespace {

constexpr qint64 staleMarginMs = 60'000;

bool isWholeNumber(const QJsonValue& v) {
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  return std::isfinite(d) && d == std::floor(d);
}

/// "expires_in" as whole seconds: a whole number, a numeric text, or a real cut to whole.
std::optional<qint64> lifetimeSeconds(const QJsonValue& v) {
  if (v.isDouble()) {
    const double d = v.toDouble();
    if (!std::isfinite(d)) return std::nullopt;
    // Cutting toward zero never lengthens a positive lifetime: 3599.7 becomes 3599.
    return static_cast<qint64>(std::trunc(d));
  }
  if (v.isString()) {
    bool ok = false;
    // toLongLong accepts no fraction, so "3600" is read while "3600.5" leaves the lifetime
    // unknown.
    const qint64 seconds = v.toString().trimmed().toLongLong(&ok);
    if (ok) return seconds;
  }
  return std::nullopt;
}

}  // namespace

bool CloudTokens::stale(qint64 nowMs) const {
  // With an expiry of 1,000,000 the limit is 940,000, so the tokens are stale from 940,001 on,
  // which leaves about a minute to renew them.
  return expiresAtMs.has_value() && nowMs > *expiresAtMs - staleMarginMs;
}

QJsonObject CloudTokens::toJson() const {
  QJsonObject json{{"access_token", accessToken}};
  if (refreshToken) json.insert("refresh_token", *refreshToken);
  if (expiresAtMs) json.insert("expires_at", QJsonValue(*expiresAtMs));
  return json;
}

CloudTokens CloudTokens::fromJson(const QJsonObject& json) {
  const QJsonValue access = json.value("access_token");
  const QJsonValue refresh = json.value("refresh_token");
  if (!access.isString()) throw CloudFormatError("access_token is not a text");
  if (!refresh.isString() && !refresh.isNull() && !refresh.isUndefined())
    throw CloudFormatError("refresh_token is not a text");
  CloudTokens tokens;
  tokens.accessToken = access.toString();
  if (refresh.isString()) tokens.refreshToken = refresh.toString();
  const QJsonValue expires = json.value("expires_at");
  if (isWholeNumber(expires)) tokens.expiresAtMs = expires.toInteger();
  return tokens;
}

CloudTokens CloudTokens::fromResponse(const QJsonObject& json, const std::optional<QString>& previousRefresh,
                                      qint64 nowMs) {
  const QJsonValue access = json.value("access_token");
  if (!access.isString() || access.toString().isEmpty()) throw CloudFormatError("no access_token");
  CloudTokens tokens;
  tokens.accessToken = access.toString();
  const QJsonValue refresh = json.value("refresh_token");
  // An endpoint may leave out the refresh token when it renews an access token; without the
  // earlier one the next renewal would have nothing to send.
  tokens.refreshToken = refresh.isString() && !refresh.toString().isEmpty()
                            ? std::optional(refresh.toString())
                            : previousRefresh;
  // An answer that arrives at 1,000,000 with a lifetime of 3600 expires at 4,600,000. Without a
  // readable lifetime the expiry stays empty.
  if (const auto seconds = lifetimeSeconds(json.value("expires_in")))
    tokens.expiresAtMs = nowMs + *seconds * 1000;
  return tokens;
}

QJsonObject CloudSession::toJson() const {
  return QJsonObject{{"tokens", tokens.toJson()}, {"email", email}};
}

CloudSession CloudSession::fromJson(const QJsonObject& json) {
  const QJsonValue tokens = json.value("tokens");
  const QJsonValue email = json.value("email");
  if (!tokens.isObject()) throw CloudFormatError("tokens is not an object");
  if (!email.isString() && !email.isNull() && !email.isUndefined())
    throw CloudFormatError("email is not a text");
  // toString gives an empty text for a null or missing email, which is the mark for unknown.
  return CloudSession{CloudTokens::fromJson(tokens.toObject()), email.toString()};
}

}  // namespace qlm
