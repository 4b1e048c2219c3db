#pragma once
// Data folders for benchmarks of the whole program: APPDATA ("roaming") and LOCALAPPDATA
// ("local") under one temporary folder, with a library of as many generated tracks as asked.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/prefs/preference_store.h"
#include "features/onboarding/onboarding_controller.h"

namespace qlm::bench {

/// Stores first-run onboarding as finished in a support folder, so the program opens on its main
/// window as it does for everyone past their first start.
inline void finishOnboardingIn(const QString& supportDir) {
  QFile prefs(PreferenceStore::filePathIn(supportDir));
  const QJsonObject values{{OnboardingController::kCompletedKey, QJsonObject{{"bool", true}}}};
  if (!prefs.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      prefs.write(QJsonDocument(values).toJson()) < 0)
    throw std::runtime_error("the preferences could not be written");
}

/// A temporary folder whose "roaming" support folder holds a library of `tracks` tracks, spread
/// over `albums` albums, with onboarding finished. Their files do not exist unless `songFile` is given, which
/// then stands behind every track.
inline std::unique_ptr<QTemporaryDir> libraryWith(int tracks, int albums = 4999,
                                                  const QString& songFile = {}) {
  auto dir = std::make_unique<QTemporaryDir>();
  const QString support = dir->filePath("roaming/com.tessaran/Quilmera");
  QDir().mkpath(support);
  QDir().mkpath(dir->filePath("local"));
  finishOnboardingIn(support);
  auto db = openAppRealm(support);
  db->write(QStringLiteral("bench tracks"), [&] {
    for (int i = 0; i < tracks; ++i) {
      Track t;
      t.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
      t.title = QStringLiteral("Song %1").arg(i * 7919 % tracks);
      t.artist = QStringLiteral("Artist %1").arg(i % 997);
      t.album = QStringLiteral("Album %1").arg(i % albums);
      t.filePath = songFile.isEmpty() ? QStringLiteral("/songs/track %1.mp3").arg(i) : songFile;
      t.durationMs = 180000 + i % 60000;
      t.addedAt = 1700000000 + i;
      track_queries::insert(db->connection(), t);
    }
  });
  return dir;
}

}  // namespace qlm::bench
