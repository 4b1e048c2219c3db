#pragma once
// The OAuth tokens of one account and the stored sign-in of one drive, with the JSON forms in
// which the token store keeps them:
//   {"tokens": {"access_token": "...", "refresh_token": "...", "expires_at": <ms since epoch>},
//    "email": "..."}
// "refresh_token" and "expires_at" are present only when known.

#include <QJsonObject>
#include <QString>
#include <optional>

namespace qlm {

struct CloudTokens {
  QString accessToken;  ///< never empty
  std::optional<QString> refreshToken;
  std::optional<qint64> expiresAtMs;  ///< wall-clock milliseconds since the epoch; none: no lifetime

  /// True from 60 s before the expiry on; never for tokens without one.
  bool stale(qint64 nowMs) const;

  QJsonObject toJson() const;
  /// Throws CloudFormatError when "access_token" is not a text or "refresh_token" neither a text
  /// nor null. An "expires_at" that is not a whole number is ignored.
  static CloudTokens fromJson(const QJsonObject& json);
  /// The tokens of a token endpoint's answer, `nowMs` being the time it arrived. A missing or
  /// empty "refresh_token" keeps `previousRefresh`; "expires_in" may be a number or a numeric
  /// text. Throws CloudFormatError("no access_token").
  static CloudTokens fromResponse(const QJsonObject& json, const std::optional<QString>& previousRefresh,
                                  qint64 nowMs);

  bool operator==(const CloudTokens&) const = default;
};

/// The stored sign-in of one drive; `email` is empty when unknown.
struct CloudSession {
  CloudTokens tokens;
  QString email;

  CloudSession withTokens(CloudTokens next) const { return CloudSession{std::move(next), email}; }

  QJsonObject toJson() const;
  /// Throws CloudFormatError when "tokens" is not an object or "email" neither a text nor null.
  static CloudSession fromJson(const QJsonObject& json);

  bool operator==(const CloudSession&) const = default;
};

}  // namespace qlm
