/*
 * Turns random bytes and SHA-256 digests into text that can stand in a URL as it is.
 */
#include "features/import/cloud/oauth/pkce.h"

#include <openssl/rand.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <stdexcept>

namespace qlm {

namespace {

QString base64Url(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

// The text comes out longer than `n`: 3 bytes become 4 characters, so 32 bytes give 43.
QString randomUrlSafe(int n) {
  QByteArray bytes(n, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), n) != 1)
    throw std::runtime_error("the secure random source failed");
  return base64Url(bytes);
}

QString pkceChallenge(const QString& verifier) {
  return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

}  // namespace qlm
