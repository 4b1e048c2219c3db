#include "core/net/constant_time.h"

#include <openssl/crypto.h>

namespace qlm {

bool constantTimeEquals(QByteArrayView given, QByteArrayView expected) {
  // The lengths are not secret (every key of a kind has the same length); the bytes are.
  if (given.size() != expected.size()) return false;
  if (expected.isEmpty()) return true;
  return CRYPTO_memcmp(given.data(), expected.data(), static_cast<size_t>(expected.size())) == 0;
}

}  // namespace qlm
