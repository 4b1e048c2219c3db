#pragma once
// Hands the songs that phone link received to the library's import: arrivals are gathered for
// 1.5 s after the last one, so that a burst becomes one import, then moved into the song store
// and written over with the phone's title, artist, album and cover (on a worker's connection, a
// part of the songs at a time). Imports may overlap; the count of running ones tells the link
// when the library may not have linked a song yet. Owned by the phone-link controller; an import
// still running when it goes ends at its next step without touching it. UI thread only.

#include <qcoro/qcorotask.h>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/clock.h"
#include "core/utils/lifetime.h"
#include "core/utils/task.h"
#include "features/import/phone_link/phone_link_protocol.h"

namespace qlm {

class ArtworkStore;
class CurrentTransferLog;
class LibraryDatabase;

class LinkImporter {
 public:
  static constexpr qint64 importDelayMs = 1500;
  /// Songs whose details one turn of the event loop prepares and one worker job writes.
  static constexpr qsizetype kDetailsPerWrite = 100;
  /// The library's import: the stored path of each file in order, none where it could not be
  /// stored (moving the files, source "phone_link").
  using StoreAndImport = std::function<Task<QList<std::optional<QString>>>(QStringList paths)>;

  LinkImporter(LibraryDatabase& db, ArtworkStore& artwork, CurrentTransferLog& log, Clock& clock,
               StoreAndImport storeAndImport, std::function<void(bool importing)> onImporting);
  ~LinkImporter();
  LinkImporter(const LinkImporter&) = delete;
  LinkImporter& operator=(const LinkImporter&) = delete;

  /// What the phone said of one imported song.
  struct Details {
    QString storedPath;
    QString title;
    QString artist;
    QString album;
    QString artworkId;  ///< the stored cover's; empty for none
  };

  /// A song arrived: it waits, and the gathering delay starts again.
  void received(ReceivedSong song);
  /// Songs found in the inbox from an earlier run: they wait with the next import.
  void addLeftovers(QList<ReceivedSong> songs);
  const QList<ReceivedSong>& pending() const { return pending_; }
  bool importing() const { return running_ > 0; }

  /// Imports what waits now. Never throws: failures become console and log lines.
  Task<void> importNow();
  /// The controller goes: no timer fires, no more state is reported, and an import under way
  /// unwinds at its next step.
  void dispose();

 private:
  void restartTimer();
  Task<void> applyDetails(const QList<ReceivedSong>& songs, const QList<std::optional<QString>>& stored);

  LibraryDatabase& db_;
  ArtworkStore& artwork_;
  CurrentTransferLog& log_;
  Clock& clock_;
  StoreAndImport storeAndImport_;
  std::function<void(bool)> onImporting_;
  QList<ReceivedSong> pending_;
  std::unique_ptr<ClockTimer> timer_;
  int running_ = 0;
  Lifetime lifetime_;  // ended by dispose, or with the importer
};

}  // namespace qlm
