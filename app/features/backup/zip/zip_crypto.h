#pragma once
// The two primitives of ZIP's traditional PKWARE encryption that the backup writer and its tests
// share: the running CRC-32 of ZIP and the three-key cipher state. Both follow the PKWARE APPNOTE
// byte for byte, since the phone edition reads and writes the same archives.
//
// Plain values without shared state; each thread uses its own.

#include <QByteArray>
#include <cstdint>

namespace qlm {

/// The CRC-32 of ZIP (reflected polynomial 0xEDB88320), computed by zlib. A running value starts
/// at kStart, is continued with update() and turned into the stored checksum by finish().
struct Crc32 {
  static constexpr uint32_t kStart = 0xFFFFFFFFu;

  static uint32_t update(uint32_t running, const char* data, qint64 count);
  static uint32_t update(uint32_t running, const QByteArray& bytes) {
    return update(running, bytes.constData(), bytes.size());
  }
  static uint32_t finish(uint32_t running) { return running ^ 0xFFFFFFFFu; }
  /// The finished checksum of a whole byte list.
  static uint32_t of(const QByteArray& bytes) { return finish(update(kStart, bytes)); }
};

/// The cipher state of one entry. It starts from the password and runs on across the 12-byte
/// encryption header and every chunk of the entry's data, so one object serves a whole entry.
class ZipCryptoKeys {
 public:
  /// The APPNOTE's initial keys, then one key update per password byte.
  explicit ZipCryptoKeys(const QByteArray& password);

  /// Encrypts the first `length` bytes of `buffer` in place.
  void encrypt(char* buffer, qint64 length);
  /// Decrypts the first `length` bytes of `buffer` in place.
  void decrypt(char* buffer, qint64 length);

 private:
  uint8_t streamByte() const;
  /// The key update; `plain` is always the plain byte, when encrypting and when decrypting.
  void update(uint8_t plain);

  uint32_t key0_ = 0x12345678u;
  uint32_t key1_ = 0x23456789u;
  uint32_t key2_ = 0x34567890u;
};

}  // namespace qlm
