/*
 * Starts and stops the phone link and folds the server's events into one state value. A start
 * closes the old link, takes up leftover songs, opens the log, starts a server, then shows the
 * invitation and arms the silence check. Server calls arrive through GuardedHost; handlers that
 * change the state edit a copy of it and hand that to publish. A start can be overtaken while it
 * waits, so it compares its own generation number with generation_ before it goes on. Received
 * songs pass to the importer, which reports its progress back through a callback.
 */
#include "features/import/phone_link/phone_link_controller.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "core/db/library_database.h"
#include "core/db/track_repository.h"
#include "core/l10n/tr.h"
#include "core/net/net_io_pool.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/posix_io.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"
#include "features/import/phone_link/transfer_log.h"
#include "features/library/artwork_store.h"
#include "shared/notices/notice_service.h"

namespace qlm {

// The host the server talks to: the controller while it lives, nothing once it is gone, so that
// requests cut by the controller's disposal end without reaching it.
class PhoneLinkController::GuardedHost : public PhoneLinkHost {
 public:
  explicit GuardedHost(PhoneLinkController* target) : target_(target) {}
  void release() { target_ = nullptr; }
  bool isKnownSong(const QString& name, qint64 length) const {
    return target_ && target_->isKnownSong(name, length);
  }

  QList<LinkTrack> library() override { return target_ ? target_->library() : QList<LinkTrack>(); }
  std::optional<quint64> libraryVersion() override {
    return target_ ? target_->libraryVersion() : std::nullopt;
  }
  std::optional<LinkTrack> track(const QString& id) override {
    return target_ ? target_->track(id) : std::nullopt;
  }
  std::optional<QString> artwork(const QString& id) override {
    return target_ ? target_->artwork(id) : std::nullopt;
  }
  std::optional<LinkBatch> outbox() override { return target_ ? target_->outbox() : std::nullopt; }
  void outboxDone(const QString& id, qint64 received, qint64 skipped) override {
    if (target_) target_->outboxDone(id, received, skipped);
  }
  void phoneConnected(const LinkPhone& phone) override {
    if (target_) target_->phoneConnected(phone);
  }
  void phoneLeft() override {
    if (target_) target_->phoneLeft();
  }
  void sending(const LinkTrack& track) override {
    if (target_) target_->sending(track);
  }
  void sendingEnded(const LinkTrack& track, bool success) override {
    if (target_) target_->sendingEnded(track, success);
  }
  void receiving(const QString& name) override {
    if (target_) target_->receiving(name);
  }
  Task<void> received(ReceivedSong song) override {
    if (target_) co_await target_->received(std::move(song));
  }
  void receivingEnded() override {
    if (target_) target_->receivingEnded();
  }

 private:
  // Not owned. It is null after release(), so each forward tests it first and otherwise gives an
  // empty answer or does nothing.
  PhoneLinkController* target_;
};

namespace {

// The guard is held until the server stopped: requests cut meanwhile still talk to it.
Task<void> stopAndDrop(std::unique_ptr<PhoneLinkServer> server,
                       [[maybe_unused]] std::shared_ptr<PhoneLinkHost> guard) {
  // Both parameters live in the coroutine frame, so server and guard last until the stop has
  // completed, even though the controller is gone by then.
  co_await server->stop();
}

// The extension is lowered before the lookup, which knows lower case only: "Song.MP3" is looked up
// as "mp3". A name without a dot is not audio.
bool isAudioName(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 && isLinkAudioExtension(name.mid(dot + 1).toLower());
}

// The songs an earlier run left in the inbox, by name; its half-received files are deleted.
QList<ReceivedSong> leftoverSongsIn(const QString& inbox) {
  const QDir folder(inbox);
  if (!folder.exists()) return {};
  QList<ReceivedSong> songs;
  // Hidden entries must be listed too, because the half-received files have names that start with
  // a dot. Other hidden files are left alone, and visible files without an audio extension are
  // skipped.
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
    const QString name = file.fileName();
    if (name.startsWith(QLatin1Char('.'))) {
      if (name.endsWith(QLatin1String(".part"))) posix::removeQuietly(file.absoluteFilePath());
      continue;
    }
    if (isAudioName(name))
      songs.append(ReceivedSong{QDir::cleanPath(file.absoluteFilePath()), {}, {}, {}, std::nullopt});
  }
  return songs;
}

}  // namespace

// The library and the importer are built from members of deps_, and the importer's callback reads
// state_. Both are declared before them in the class, and that order must stay.
PhoneLinkController::PhoneLinkController(PhoneLinkDeps deps)
    : deps_(std::move(deps)),
      library_(deps_.tracks, deps_.storage, deps_.artwork),
      importer_(deps_.db, deps_.artwork, deps_.log, deps_.clock, deps_.storeAndImport,
                [this](bool importing) {
                  PhoneLinkState next = state_;
                  next.importing = importing;
                  publish(std::move(next));
                }),
      guard_(std::make_shared<GuardedHost>(this)) {
  // Right after each commit, so that a request that comes after a change never gets the old list.
  connect(&deps_.db.hub(), &ChangeHub::committed, this, [this](const LibraryChanges& changes) {
    if (changes.touchesTrackLists()) ++libraryVersion_;
  });
}

// The guard is released before the server is handed off, so requests that end during the
// background stop no longer reach this object. The server was built with a reference to the guard,
// so the guard travels along with it.
PhoneLinkController::~PhoneLinkController() {
  ++generation_;
  checkTimer_.reset();
  importer_.dispose();
  guard_->release();
  if (server_)
    runInBackground(stopAndDrop(std::move(server_), guard_), lcPhone, QStringLiteral("phone link work"));
}

void PhoneLinkController::publish(PhoneLinkState next) {
  // An unchanged state emits nothing, so handlers may publish freely without checking whether
  // their event made a difference.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

Task<void> PhoneLinkController::start(const void* owner, QStringList trackIds) {
  owner_ = owner;
  co_await startLink(std::move(trackIds));
}

Task<void> PhoneLinkController::stop(const void* owner) {
  // Only the latest owner may end the link: if screen A starts it and screen B starts it again, a
  // later stop from A does nothing.
  if (owner != owner_) co_return;
  owner_ = nullptr;
  // A start that is still waiting finds its number outdated and gives up, instead of installing a
  // server after this stop.
  ++generation_;
  co_await guarded(this, closeLink());
  co_await guarded(this, importer_.importNow());
  publish(PhoneLinkState::idleState());
}

Task<void> PhoneLinkController::retry() { co_await startLink({}); }

Task<void> PhoneLinkController::disconnect() {
  // Copied before the first wait, since the state can change while the import runs. Only the track
  // ids are carried over, not which of them were already served.
  const std::optional<OutboxState> outbox = state_.outbox;
  co_await guarded(this, importer_.importNow());
  QStringList carried;
  if (outbox && !outbox->finished) carried = outbox->trackIds;
  co_await startLink(std::move(carried));
}

Task<void> PhoneLinkController::closeLink() {
  checkTimer_.reset();
  // The server leaves server_ before the wait, so a second close finds nothing to stop and the
  // periodic check sees no link. The local pointer keeps it alive until it has stopped.
  if (std::unique_ptr<PhoneLinkServer> server = std::move(server_)) co_await server->stop();
}

Task<void> PhoneLinkController::startLink(QStringList trackIds) {
  // Each start takes a new number. If start 4 is waiting when start 5 begins, 4 sees the mismatch
  // at its next check and returns without touching the state that 5 published.
  const int generation = ++generation_;
  publish(PhoneLinkState::starting());
  co_await guarded(this, closeLink());
  if (generation != generation_) co_return;
  bool failed = false;
  try {
    const QString inbox = deps_.storage.incoming(QStringLiteral("phone-link"));
    const QString logFile = deps_.storage.logsDir() + QStringLiteral("/phone-link.log");
    Task<void> taking = takeLeftovers(inbox);
    co_await guarded(this, std::move(taking));
    if (generation != generation_) co_return;  // stopped or started again meanwhile
    const QStringList addresses = deps_.addresses();
    const QString name = deps_.nameOfComputer();
    if (addresses.isEmpty()) {
      fail(generation, LinkProblem::noNetwork);
      co_return;
    }
    Task<std::shared_ptr<TransferLog>> opening = TransferLog::open(logFile);
    std::shared_ptr<TransferLog> log = co_await guarded(this, std::move(opening));
    if (generation != generation_) co_return;
    const QString key = newLinkKey();
    deps_.log.replace(std::move(log));
    // The callback below holds its own share of the guard, so it stays valid for as long as the
    // server keeps it.
    std::shared_ptr<GuardedHost> guard = guard_;
    auto server = std::make_unique<PhoneLinkServer>(
        key, name, inbox, *guard,
        [guard](const QString& n, qint64 length) { return guard->isKnownSong(n, length); }, deps_.log,
        deps_.clock, deps_.serverSettings);
    co_await guarded(this, server->start());
    deps_.log.note(
        QStringLiteral("server up on port %1, inbox %2").arg(QString::number(*server->port()), inbox));
    // The new server is still local here, so closeLink() of the newer start or stop could not see
    // it. An overtaken start must therefore stop it itself.
    if (generation != generation_) {
      co_await server->stop();
      co_return;
    }
    const LinkInvite invite{addresses, *server->port(), key, name};
    server_ = std::move(server);
    PhoneLinkState next = state_;
    next.qrText = invite.encode();
    publish(std::move(next));
    // Queued only after the invitation is published: sendToPhone() copies the current state, so
    // the QR text stays in it.
    if (!trackIds.isEmpty()) sendToPhone(trackIds);
    armCheck();
  } catch (const std::exception& e) {
    qCWarning(lcPhone).noquote() << QStringLiteral("phone link: ") + QString::fromUtf8(e.what());
    failed = true;
  }
  if (failed) fail(generation, LinkProblem::failed);
}

void PhoneLinkController::fail(int generation, LinkProblem problem) {
  // A failure counts only for the current link. Raising the number then makes it final: after
  // fail(5) the number is 6, so a second fail(5) is ignored.
  if (generation != generation_) return;
  ++generation_;
  runInBackground(closeLink(), lcPhone, QStringLiteral("phone link work"));
  PhoneLinkState failed;
  failed.phase = LinkPhase::failed;
  failed.problem = problem;
  publish(std::move(failed));
}

void PhoneLinkController::armCheck() {
  // The timer is armed anew after each check, and the chain ends by itself once server_ is empty.
  checkTimer_ = deps_.clock.startTimer(checkEveryMs, [this] {
    checkPhone();
    if (server_) armCheck();
  });
}

void PhoneLinkController::checkPhone() {
  // A request in progress counts as a sign of life, so a long transfer is never taken for silence.
  if (!server_ || state_.phase != LinkPhase::connected || server_->activeRequests() >= 1) return;
  // Exactly 20 000 ms is still allowed. With a check every 2000 ms, a silent phone is noticed
  // about 20 to 22 seconds after it was last seen.
  if (deps_.clock.monotonicMs() - server_->lastSeen() <= phoneTimeoutMs) return;
  server_->forgetPhone();
  backToWaiting();
  deps_.notices.showNotice(qlm::tr("The phone disconnected."));
}

void PhoneLinkController::backToWaiting() {
  // Built from a fresh state, so the phone's name and platform, the title being moved and the sent
  // count are dropped. Only what is copied below survives; a finished batch does not.
  PhoneLinkState next;
  next.phase = LinkPhase::waiting;
  next.qrText = state_.qrText;
  if (state_.outbox && !state_.outbox->finished) next.outbox = state_.outbox;
  next.received = state_.received;
  next.importing = state_.importing;
  publish(std::move(next));
}

Task<void> PhoneLinkController::takeLeftovers(QString inbox) {
  if (leftoversTaken_) co_return;
  // Set before the wait, so that an overlapping start does not read the inbox a second time. The
  // leftovers are taken once per controller.
  leftoversTaken_ = true;
  // The inbox of a long link holds thousands of songs: it is read, and their list made, on a worker.
  Task<QList<ReceivedSong>> looking = runOnWorker(netIoPool(), [inbox] { return leftoverSongsIn(inbox); });
  QList<ReceivedSong> found = co_await guarded(this, std::move(looking));
  // The songs received meanwhile wait already.
  if (!importer_.pending().isEmpty()) {
    // The paths found on the worker were cleaned, so the waiting ones are cleaned the same way.
    // Otherwise two spellings of one path would not match and the song would be queued twice.
    QSet<QString> pending;
    for (const ReceivedSong& song : importer_.pending()) pending.insert(QDir::cleanPath(song.path));
    found.removeIf([&pending](const ReceivedSong& song) { return pending.contains(song.path); });
  }
  importer_.addLeftovers(std::move(found));
}

QList<LinkTrack> PhoneLinkController::library() { return library_.library(); }

std::optional<quint64> PhoneLinkController::libraryVersion() { return libraryVersion_; }

std::optional<LinkTrack> PhoneLinkController::track(const QString& id) { return library_.track(id); }

std::optional<QString> PhoneLinkController::artwork(const QString& id) { return library_.artwork(id); }

std::optional<LinkBatch> PhoneLinkController::outbox() {
  if (!state_.outbox || state_.outbox->finished) return std::nullopt;
  // Ids that the library no longer resolves are left out, so the batch can hold fewer tracks than
  // trackIds.
  LinkBatch batch{state_.outbox->batchId, {}};
  for (const QString& id : state_.outbox->trackIds)
    if (std::optional<LinkTrack> link = library_.track(id)) batch.tracks.append(std::move(*link));
  return batch;
}

void PhoneLinkController::outboxDone(const QString& batchId, qint64 received, qint64 skipped) {
  // A report for an older batch is ignored. Growing a batch gives it a new id, so a late report on
  // the smaller one cannot finish the larger.
  if (!state_.outbox || state_.outbox->batchId != batchId) return;
  PhoneLinkState next = state_;
  next.outbox->finished = true;
  next.outbox->received = received;
  next.outbox->skipped = skipped;
  publish(std::move(next));
}

QString PhoneLinkController::newBatchId() { return batchIdOf(deps_.clock.nowMs(), ++batchSequence_); }

void PhoneLinkController::sendToPhone(const QStringList& trackIds) {
  if (trackIds.isEmpty()) return;
  OutboxState outbox;
  outbox.batchId = newBatchId();
  // An unfinished batch is extended: with tracks a and b queued and a served, adding b and c gives
  // a, b, c with a still served. A finished batch is not merged, and a repeated id is queued once.
  if (state_.outbox && !state_.outbox->finished) {
    outbox.trackIds = state_.outbox->trackIds;
    outbox.served = state_.outbox->served;
  }
  for (const QString& id : trackIds)
    if (!outbox.trackIds.contains(id)) outbox.trackIds.append(id);
  PhoneLinkState next = state_;
  next.outbox = std::move(outbox);
  publish(std::move(next));
}

void PhoneLinkController::phoneConnected(const LinkPhone& phone) {
  // Counted only on the change to connected. A repeated call while connected just refreshes the
  // name and platform.
  if (state_.phase != LinkPhase::connected)
    deps_.analytics.track(QStringLiteral("phone_connected"),
                          {{QStringLiteral("platform"),
                            phone.platform.isEmpty() ? QStringLiteral("unknown") : phone.platform}});
  PhoneLinkState next = state_;
  next.phase = LinkPhase::connected;
  next.phoneName = phone.name;
  next.phonePlatform = phone.platform;
  publish(std::move(next));
}

void PhoneLinkController::phoneLeft() {
  // In any other phase nothing happens, so a late goodbye cannot turn a failed or stopped link
  // back to waiting.
  if (state_.phase == LinkPhase::connected) backToWaiting();
}

void PhoneLinkController::sending(const LinkTrack& track) {
  PhoneLinkState next = state_;
  next.moving = track.title;
  next.movingToPhone = true;
  publish(std::move(next));
}

void PhoneLinkController::sendingEnded(const LinkTrack& track, bool success) {
  PhoneLinkState next = state_;
  next.moving.reset();
  if (success) {
    // A track of the unfinished batch goes into a set, so sending it twice counts once. Any other
    // successful send raises sentCount, repeats included. A failed send only clears the moving
    // title.
    if (next.outbox && !next.outbox->finished && next.outbox->trackIds.contains(track.id)) {
      next.outbox->served.insert(track.id);
    } else {
      ++next.sentCount;
    }
  }
  publish(std::move(next));
}

void PhoneLinkController::receiving(const QString& cleanedName) {
  PhoneLinkState next = state_;
  next.moving = cleanedName;
  next.movingToPhone = false;
  publish(std::move(next));
}

void PhoneLinkController::receivingEnded() {
  PhoneLinkState next = state_;
  next.moving.reset();
  publish(std::move(next));
}

Task<void> PhoneLinkController::received(ReceivedSong song) {
  const QString name = song.path.mid(song.path.lastIndexOf(QLatin1Char('/')) + 1);
  importer_.received(std::move(song));
  // Taken out of the current state first: a list that nobody else shares grows in place instead
  // of being copied whole for every song of a long transfer.
  QStringList names = std::exchange(state_.received, {});
  // Newest first. The list in state_ is empty at this point, so publish() sees a difference and
  // emits even when nothing else changed.
  names.prepend(name);
  PhoneLinkState next = state_;
  next.received = std::move(names);
  next.moving.reset();
  publish(std::move(next));
  co_return;
}

bool PhoneLinkController::isKnownSong(const QString& cleanedName, qint64 length) const {
  const std::optional<QString> stored = deps_.storage.findSong(cleanedName, length);
  if (!stored) return false;
  // During an import a stored file may not have its track yet, so being stored is enough.
  // Otherwise a stored file that no track uses does not count, and the phone may send it again.
  if (importer_.importing()) return true;
  return deps_.tracks.fileInUse(*stored);
}

}  // namespace qlm
