#pragma once
// Deleting tracks on a connection of its own on a worker. A deletion of many tracks of a large
// library rewrites thousands of database pages, far too long for the UI thread; here the write
// runs beside it, and once it has committed the UI side's cache and lists take its changes in.

#include <QCoro/QCoroTask>
#include <QStringList>

#include "core/db/library_database.h"
#include "core/db/track_repository.h"
#include "core/utils/task.h"

namespace qlm {

/// Deletes the tracks with their playlist entries and one "remove" event in one transaction (see
/// TrackRepository::deleteTracks) and returns what is left to remove of each deleted track. Throws
/// DbError and leaves the library unchanged when the write fails.
Task<QList<DeletedTrack>> deleteTracksOnWorker(LibraryDatabase& db, QStringList trackIds);

}  // namespace qlm
