#include "features/import/phone_link/link_importer.h"

#include <QDebug>
#include <QFileInfo>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/utils/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/import/phone_link/link_failure.h"
#include "features/import/phone_link/transfer_log.h"
#include "features/library/artwork_store.h"

namespace qlm {

namespace {

// The phone's value, unless it says nothing.
QString chosen(const QString& fromPhone, const QString& current) {
  return fromPhone.isEmpty() || fromPhone == QLatin1String("Unknown") ? current : fromPhone;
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
  const QString name = QFileInfo(song.path).fileName();
  pending_.append(std::move(song));
  log_.note(QStringLiteral("host: received %1 (%2 pending import)").arg(name).arg(pending_.size()));
  restartTimer();
}

void LinkImporter::addLeftovers(const QList<ReceivedSong>& songs) {
  if (songs.isEmpty()) return;
  pending_.append(songs);
  log_.note(QStringLiteral("host: %1 song(s) left from before").arg(pending_.size()));
  restartTimer();
}

void LinkImporter::restartTimer() {
  timer_.reset();
  if (disposed_) return;
  timer_ = clock_.startTimer(
      importDelayMs, [this] { runInBackground(importNow(), lcPhone, QStringLiteral("phone link work")); });
}

void LinkImporter::dispose() {
  disposed_ = true;
  timer_.reset();
}

Task<void> LinkImporter::importNow() {
  timer_.reset();
  if (pending_.isEmpty()) co_return;
  const QList<ReceivedSong> songs = std::exchange(pending_, {});
  log_.note(QStringLiteral("host: importing %1 song(s)").arg(songs.size()));
  ++running_;
  if (!disposed_) onImporting_(true);
  std::exception_ptr failure;
  try {
    QStringList paths;
    for (const ReceivedSong& song : songs) paths << song.path;
    const QList<std::optional<QString>> stored = co_await storeAndImport_(paths);
    QList<QPair<ReceivedSong, QString>> pairs;
    for (qsizetype i = 0; i < songs.size() && i < stored.size(); ++i)
      if (stored[i]) pairs.append({songs[i], *stored[i]});
    if (pairs.size() < songs.size())
      log_.note(
          QStringLiteral("host: %1 song(s) could not move into the store").arg(songs.size() - pairs.size()));
    co_await applyDetails(pairs);
    log_.note(QStringLiteral("host: imported %1 song(s)").arg(songs.size()));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString text = describeFailure(failure);
    qWarning().noquote() << QStringLiteral("phone link: import failed: ") + text;
    log_.note(QStringLiteral("host: import FAILED: ") + text);
  }
  --running_;
  if (!disposed_ && running_ == 0) onImporting_(false);
}

Task<void> LinkImporter::applyDetails(const QList<QPair<ReceivedSong, QString>>& pairs) {
  for (const auto& [song, storedPath] : pairs) {
    if (!track_queries::byFilePath(db_.connection(), storedPath)) continue;
    QString artworkId;
    if (song.artwork) artworkId = co_await artwork_.put(*song.artwork);
    db_.write(QStringLiteral("phoneLinkDetails"), [&] {
      // Read again inside the transaction: the import may have changed the track meanwhile.
      std::optional<Track> track = track_queries::byFilePath(db_.connection(), storedPath);
      if (!track) return;
      track->title = chosen(song.title, track->title);
      track->artist = chosen(song.artist, track->artist);
      track->album = chosen(song.album, track->album);
      track->searchText =
          (track->title + QLatin1Char(' ') + track->artist + QLatin1Char(' ') + track->album).toLower();
      if (!artworkId.isEmpty()) track->artworkId = artworkId;
      track_queries::update(db_.connection(), *track);
    });
  }
}

}  // namespace qlm
