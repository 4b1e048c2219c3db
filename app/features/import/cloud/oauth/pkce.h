#pragma once
// The random values of a sign-in: the state that ties the browser's answer to this sign-in and
// the PKCE verifier with its S256 challenge (RFC 7636).

#include <QString>

namespace qlm {

/// `n` bytes from the system's secure random source as base64url without "=" padding.
/// Throws std::runtime_error when the source fails.
QString randomUrlSafe(int n);

/// base64url (no padding) of the SHA-256 digest of the verifier's ASCII bytes.
QString pkceChallenge(const QString& verifier);

}  // namespace qlm
