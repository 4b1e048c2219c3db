/*
 * Writes small files inside and outside a storage's song folder and reads them and the folder's
 * names back, so that tests can compare names and bytes.
 */
#include "storage_fixture.h"

#include <QtTest>

void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives this marker, so a comparison with expected bytes, even
  // empty ones, fails instead of passing.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString StorageFixture::source(const QString& relative, const QByteArray& bytes) const {
  const QString path = env.root() + "/outside/" + relative;
  writeBytes(path, bytes);
  return path;
}

QString StorageFixture::song(const QString& name, const QByteArray& bytes) const {
  const QString path = storage->songsDir() + "/" + name;
  writeBytes(path, bytes);
  return path;
}

QStringList StorageFixture::songNames() const {
  return QDir(storage->songsDir())
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
