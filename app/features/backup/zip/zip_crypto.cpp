/*
 * Computes the ZIP checksum and runs the traditional PKWARE cipher, both built on zlib's CRC
 * table. The password sets the cipher's three keys, and every plain byte then changes them, so one
 * object must see an entry's bytes in order, encryption header first.
 */
#include "features/backup/zip/zip_crypto.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace qlm {

namespace {

// zlib's table of the reflected polynomial; the same table drives the cipher's key updates.
const z_crc_t* const kCrcTable = get_crc_table();

inline uint32_t crcStep(const z_crc_t* table, uint32_t crc, uint8_t byte) {
  return table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}

}  // namespace

uint32_t Crc32::update(uint32_t running, const char* data, qint64 count) {
  // zlib takes and gives the finished form; the running form is its complement.
  uLong crc = running ^ 0xFFFFFFFFu;
  const auto* bytes = reinterpret_cast<const Bytef*>(data);
  while (count > 0) {
    // zlib's length is a uInt, narrower than qint64, so longer data goes in several steps.
    const uInt step = static_cast<uInt>(std::min<qint64>(count, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, bytes, step);
    bytes += step;
    count -= step;
  }
  return static_cast<uint32_t>(crc) ^ 0xFFFFFFFFu;
}

ZipCryptoKeys::ZipCryptoKeys(const QByteArray& password) {
  for (const char c : password) update(static_cast<uint8_t>(c));
}

uint8_t ZipCryptoKeys::streamByte() const {
  const uint16_t t = static_cast<uint16_t>(key2_ | 2u);
  // Two 16-bit factors cannot overflow 32 bits; the product's second-lowest byte is the result.
  return static_cast<uint8_t>((static_cast<uint32_t>(t) * (t ^ 1u)) >> 8);
}

void ZipCryptoKeys::update(uint8_t plain) {
  key0_ = crcStep(kCrcTable, key0_, plain);
  key1_ = (key1_ + (key0_ & 0xFFu)) * 134775813u + 1u;
  key2_ = crcStep(kCrcTable, key2_, static_cast<uint8_t>(key1_ >> 24));
}

void ZipCryptoKeys::encrypt(char* buffer, qint64 length) {
  for (qint64 i = 0; i < length; ++i) {
    const auto plain = static_cast<uint8_t>(buffer[i]);
    buffer[i] = static_cast<char>(plain ^ streamByte());
    // The keys advance on the plain byte, saved before the buffer was overwritten, and only after
    // the stream byte was taken.
    update(plain);
  }
}

void ZipCryptoKeys::decrypt(char* buffer, qint64 length) {
  for (qint64 i = 0; i < length; ++i) {
    // Decrypting comes before update(), which needs the plain byte to keep the keys in step with
    // the writer's.
    const auto plain = static_cast<uint8_t>(static_cast<uint8_t>(buffer[i]) ^ streamByte());
    buffer[i] = static_cast<char>(plain);
    update(plain);
  }
}

}  // namespace qlm
