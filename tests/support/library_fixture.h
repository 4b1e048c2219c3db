#pragma once
// A throw-away library in a temporary support folder, and a track builder for tests.

#include <QTemporaryDir>
#include <memory>

#include "core/db/library_database.h"
#include "core/db/live_track_results.h"
#include "core/db/track.h"

namespace qlm::test {

struct TempLibrary {
  TempLibrary();
  QString supportFolder() const { return dir.path(); }
  QString filePath() const;

  QTemporaryDir dir;
  std::shared_ptr<LibraryDatabase> db;
};

/// A track with the given values that import always sets; everything else defaults.
Track givenTrack(const QString& id, const QString& title = QStringLiteral("Song"), qint64 addedAt = 0);
/// Inserts the track in its own transaction on the UI connection.
void addTrack(LibraryDatabase& db, const Track& track);
/// The ids of a live list, in its order.
QStringList idsOf(const LiveTrackResults& results);

}  // namespace qlm::test
