#pragma once
// A song storage in a temporary data folder, with helpers to make and read small files.

#include <QDir>
#include <QFile>
#include <memory>

#include "core/storage/app_storage.h"
#include "support/temp_app_env.h"

struct StorageFixture {
  qlm::test::TempAppEnv env;
  std::shared_ptr<qlm::AppStorage> storage = qlm::AppStorage::open(env.folders());

  /// Writes `bytes` to `relative` under the temporary folder (outside the song folder) and
  /// returns its path.
  QString source(const QString& relative, const QByteArray& bytes) const;
  /// Writes a file into the song folder under `name`.
  QString song(const QString& name, const QByteArray& bytes) const;
  /// The names in the song folder, hidden ones included, sorted.
  QStringList songNames() const;
};

void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
