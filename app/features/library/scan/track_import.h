#pragma once
// The database side of importing one scanned file: a new track with its "import" event, or the
// refresh of a track that is relinked to its stored copy. Each call is one write transaction. Pure
// functions of their arguments: they run on the worker that records a batch.

#include <QString>
#include <optional>

#include "core/db/track.h"
#include "core/db/track_repository.h"
#include "features/library/scan/scanned_track.h"

namespace qlm {

class DbConnection;

/// A new track for a scanned file stored at `storedPath`, added at `addedAt`.
Track trackFrom(const ScannedTrack& scanned, const QString& storedPath, const QString& artworkId,
                qint64 addedAt);
/// Refreshes a relinked track from its scanned file; keeps id, play count, favourite state, the
/// time it was added, and its artwork when `artworkId` is empty.
void applyScanned(Track& track, const ScannedTrack& scanned, const QString& artworkId);

/// In one transaction on `connection` (a worker's own, in the import): relinks the track `relinkId`
/// to `storedPath` when it still exists, otherwise adds a new track and an "import" library event.
/// Throws DbError. Any thread.
ImportResult importScanned(DbConnection& connection, const ScannedTrack& scanned, const QString& storedPath,
                           const QString& artworkId, const std::optional<QString>& relinkId, qint64 addedAt);

}  // namespace qlm
