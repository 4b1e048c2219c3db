/*
 * Collects received songs in pending_, lets a restarting timer turn a burst into one import, and
 * then writes the phone's details over the tracks that the import made. received and addLeftovers
 * feed the list, importNow empties it, and applyDetails stores the covers and hands the database
 * writes to a worker. The waits go through guarded with lifetime_, so an import that outlives its
 * owner leaves by OwnerGone instead of touching members.
 */
#include "features/import/phone_link/link_importer.h"

#include <qcoro/qcorotimer.h>
#include <QDebug>
#include <QFileInfo>
#include <algorithm>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/db/worker_write.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/log_text.h"
#include "core/utils/task.h"
#include "features/import/phone_link/link_failure.h"
#include "features/import/phone_link/transfer_log.h"
#include "features/library/artwork_store.h"

namespace qlm {

namespace {

// The phone's value, unless it says nothing.
QString chosen(const QString& fromPhone, const QString& current) {
  // With "Unknown" from the phone and "Intro" in the library, "Intro" stays.
  return fromPhone.isEmpty() || fromPhone == QLatin1String("Unknown") ? current : fromPhone;
}

// The phone's details written over the track that the import made of a song, in one transaction.
void writeDetails(DbConnection& connection, const LinkImporter::Details& details) {
  connection.write(QStringLiteral("phoneLinkDetails"), [&] {
    std::optional<Track> track = track_queries::byFilePath(connection, details.storedPath);
    // The import may have made no track of this file; its details are then dropped.
    if (!track) return;
    track->title = chosen(details.title, track->title);
    track->artist = chosen(details.artist, track->artist);
    track->album = chosen(details.album, track->album);
    // The search text is derived from the three fields above, so it must be rebuilt whenever one
    // changes: "Intro", "Ann" and "One" give "intro ann one".
    track->searchText =
        (track->title + QLatin1Char(' ') + track->artist + QLatin1Char(' ') + track->album).toLower();
    // An empty id means that no cover was stored for this song, so the track keeps the one it has.
    if (!details.artworkId.isEmpty()) track->artworkId = details.artworkId;
    track_queries::update(connection, *track);
  });
}

}  // namespace

LinkImporter::LinkImporter(LibraryDatabase& db, ArtworkStore& artwork, CurrentTransferLog& log, Clock& clock,
                           StoreAndImport storeAndImport, std::function<void(bool)> onImporting)
    : db_(db),
      artwork_(artwork),
      log_(log),
      clock_(clock),
      storeAndImport_(std::move(storeAndImport)),
      onImporting_(std::move(onImporting)) {}

void LinkImporter::received(ReceivedSong song) {
  // Taken before the move below, after which song.path may no longer hold the path.
  const QString name = QFileInfo(song.path).fileName();
  pending_.append(std::move(song));
  log_.note(
      QStringLiteral("host: received %1 (%2 pending import)").arg(name, QString::number(pending_.size())));
  restartTimer();
}

void LinkImporter::addLeftovers(QList<ReceivedSong> songs) {
  if (songs.isEmpty()) return;
  if (pending_.isEmpty())
    pending_ = std::move(songs);
  else
    pending_.append(songs);
  // The number counts all waiting songs, including any that arrived before the leftovers were
  // added.
  log_.note(QStringLiteral("host: %1 song(s) left from before").arg(pending_.size()));
  restartTimer();
}

// Each call replaces the timer, so songs that arrive at 0, 1000 and 2000 ms are imported together
// at 3500 ms. Once the lifetime has ended, songs may still be added but no timer starts for them.
void LinkImporter::restartTimer() {
  timer_.reset();
  if (lifetime_.watch().ended()) return;
  timer_ = clock_.startTimer(
      importDelayMs, [this] { runInBackground(importNow(), lcPhone, QStringLiteral("phone link work")); });
}

void LinkImporter::dispose() {
  lifetime_.end();
  timer_.reset();
}

LinkImporter::~LinkImporter() = default;

Task<void> LinkImporter::importNow() {
  timer_.reset();
  if (pending_.isEmpty()) co_return;
  // Emptied before the first wait, so songs that arrive during this import gather for the next one
  // and none is taken twice.
  const QList<ReceivedSong> songs = std::exchange(pending_, {});
  log_.note(QStringLiteral("host: importing %1 song(s)").arg(songs.size()));
  // A count and not a flag, because imports may overlap: of two running ones, the first to finish
  // leaves 1 and only the second reports false.
  ++running_;
  if (!lifetime_.watch().ended()) onImporting_(true);
  std::exception_ptr failure;
  try {
    QStringList paths;
    for (const ReceivedSong& song : songs) paths << song.path;
    auto importing = storeAndImport_(paths);
    const QList<std::optional<QString>> stored = co_await guarded(lifetime_, std::move(importing));
    const qsizetype moved =
        std::count_if(stored.cbegin(), stored.cend(), [](const auto& path) { return path.has_value(); });
    if (moved < songs.size())
      log_.note(QStringLiteral("host: %1 song(s) could not move into the store").arg(songs.size() - moved));
    // applyDetails takes both lists by reference; they live in this coroutine's frame, which waits
    // for it on the next line.
    auto applying = applyDetails(songs, stored);
    co_await guarded(lifetime_, std::move(applying));
    log_.note(QStringLiteral("host: imported %1 song(s)").arg(songs.size()));
  } catch (const OwnerGone&) {
    throw;  // the link went meanwhile: nobody is left to tell
  } catch (...) {
    failure = std::current_exception();
  }
  // A failure ends here as log lines, so the count below still goes down. The songs of this import
  // are not put back into pending_.
  if (failure) {
    const QString text = describeFailure(failure);
    qCWarning(lcPhone).noquote() << QStringLiteral("phone link: import failed: ") + escapedForLog(text);
    log_.note(QStringLiteral("host: import FAILED: ") + text);
  }
  --running_;
  if (running_ == 0) onImporting_(false);
}

// A part of the songs per turn of the event loop: a backlog of thousands taken at once would hold
// the window for the whole list.
Task<void> LinkImporter::applyDetails(const QList<ReceivedSong>& songs,
                                      const QList<std::optional<QString>>& stored) {
  // Entry i of one list belongs to entry i of the other, so only indexes that both have are used.
  // With 250 songs the parts are 0 to 99, 100 to 199 and 200 to 249.
  const qsizetype count = std::min(songs.size(), stored.size());
  for (qsizetype start = 0; start < count; start += kDetailsPerWrite) {
    auto nextTurn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await guarded(lifetime_, std::move(nextTurn));
    QList<Details> part;
    for (qsizetype i = start; i < std::min(start + kDetailsPerWrite, count); ++i) {
      if (!stored[i]) continue;
      const ReceivedSong& song = songs[i];
      QString artworkId;
      // A cover is stored only for a song that became a track.
      if (song.artwork && track_queries::anyWithFilePath(db_.connection(), *stored[i])) {
        auto putting = artwork_.put(*song.artwork);
        artworkId = co_await guarded(lifetime_, std::move(putting));
      }
      part.append(Details{*stored[i], song.title, song.artist, song.album, artworkId});
    }
    // No song of this part was stored, so no worker job is started for it.
    if (part.isEmpty()) continue;
    // Written on a worker, one transaction per song: thousands of songs sent at once would hold
    // the window for seconds in commits.
    std::function<void(DbConnection&)> writing = [part](DbConnection& connection) {
      // The job works on its own copy of part and shares no data of this coroutine with the
      // worker.
      for (const Details& details : part) writeDetails(connection, details);
    };
    auto written = writeOnWorker(db_, std::move(writing));
    co_await guarded(lifetime_, std::move(written));
  }
}

}  // namespace qlm
