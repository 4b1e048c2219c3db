// Writes one archive the way backups are written, as a seed of the fuzz corpus: the fuzzer then
// starts from our own layout (stored, encrypted, no data descriptors).

#include <QByteArray>
#include <cstdio>

#include "features/backup/zip/zip_crypto_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
    return 2;
  }
  qlm::ZipCryptoWriter writer(QString::fromLocal8Bit(argv[1]));
  writer.addBytes("default.realm", "phone library");
  writer.addBytes("Lyrics/t1.json", R"({"text":"la la la"})");
  writer.addBytes("songs/Artist/Song.mp3", QByteArray(2000, 's'));
  writer.addBytes("songs/Song.mp3", QByteArray(2000, 't'));
  writer.addBytes("AlbumArts/t1.jpg", QByteArray(300, '\xFF'));
  writer.close();
  return 0;
}
