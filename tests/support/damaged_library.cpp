/*
 * Builds a filled library file and overwrites one chosen page of it with noise. Write and close
 * the file first, look up the page number while the file is still readable, and damage the page
 * last.
 */
#include "support/damaged_library.h"

#include <QFile>
#include <stdexcept>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "support/library_fixture.h"

namespace qlm::test {

namespace {

constexpr qint64 kPageSize = 4096;

}  // namespace

void writeLibraryFile(const QString& path, int tracks) {
  LibraryDatabase db(appRealmConfig(path));
  db.write(QStringLiteral("fill"), [&] {
    for (int i = 0; i < tracks; ++i)
      track_queries::insert(db.connection(),
                            givenTrack(QStringLiteral("track-%1").arg(i, 5, 10, QChar('0'))));
  });
}  // the last connection to close writes the log back into the file

void damagePage(const QString& path, int page) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite) || file.size() < page * kPageSize)
    throw std::runtime_error("cannot damage page " + std::to_string(page) + " of " + path.toStdString());
  QByteArray noise(kPageSize, 0);
  // A xorshift generator seeded from the page number, so a page gets the same noise in every run.
  quint32 x = 2463534242u + quint32(page);
  for (char& c : noise) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = char(x);
  }
  // Pages count from 1: page 3 begins at byte 8192, and the size check above asks for at least
  // 12288 bytes.
  file.seek((page - 1) * kPageSize);
  file.write(noise);
}

int filePathIndexPage(const QString& path) {
  DbConnection c(path);
  Cursor cursor = c.query("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND name = ?",
                          QStringLiteral("Track_filePath"));
  if (!cursor.next()) throw std::runtime_error("no index on Track.filePath");
  return int(cursor.integer(0));
}

}  // namespace qlm::test
