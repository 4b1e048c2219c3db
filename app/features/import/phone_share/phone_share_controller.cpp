/*
 * Runs one exchange of tracks with a phone at a time and publishes its progress as a state. start
 * leads to a server that waits for the phone, to a search for the phone, or to both; sending then
 * goes through sendAll, sendFrom and sendTracks, receiving through onUpload into an inbox folder
 * that importInbox hands to the library. Each run carries a number from generation_, and whatever
 * ends a run raises that counter first, so steps that resume later find themselves stale and leave
 * the state alone. Waits are wrapped in guarded because the controller may be destroyed meanwhile.
 */
#include "features/import/phone_share/phone_share_controller.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QPointer>

#include "core/db/track_repository.h"
#include "core/net/net_io_pool.h"
#include "core/storage/app_storage.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/make_folder.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"
#include "features/import/phone_share/phone_search.h"
#include "features/import/phone_share/phone_share_protocol.h"
#include "features/import/phone_share/phone_share_server.h"
#include "features/import/phone_share/track_zip.h"
#include "features/library/artwork_store.h"

namespace qlm {

namespace {

QString textOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

PhoneShareState initialState() { return {}; }

// The parameter keeps the server alive until its stop has finished, even when the controller that
// owned it is gone.
Task<void> stopAndDrop(std::shared_ptr<PhoneShareServer> server) { co_await server->stop(); }

// Runs `use` in a new temporary folder named from `prefix`, made and removed again on a worker
// whatever `use` ends with, also when its owner goes meanwhile.
Task<void> inTemporaryFolder(QString prefix, std::function<Task<void>(QString folder)> use) {
  Task<QString> making = runOnWorker(netIoPool(), [prefix] { return makeTemporaryFolder(prefix); });
  const QString folder = co_await std::move(making);
  std::exception_ptr failure;
  try {
    Task<void> using_ = use(folder);
    co_await std::move(using_);
  } catch (...) {
    failure = std::current_exception();  // an owner's OwnerGone too: this touches nothing of it
  }
  // Reached after success and failure alike; the stored failure goes on to the caller only once
  // the folder is removed, as a catch block could not wait for the worker.
  Task<void> removing = runOnWorker(netIoPool(), [folder] { QDir(folder).removeRecursively(); });
  co_await std::move(removing);
  if (failure) std::rethrow_exception(failure);
}

// The title a track is sent under: its own, or its file's name when it has none.
QString titleOf(const Track& track, const QString& audioPath) {
  // A track titled "Unknown" from /music/a.b.mp3 is sent as "a.b": only the last extension is cut
  // off.
  if (!track.title.isEmpty() && track.title != QLatin1String("Unknown")) return track.title;
  return QFileInfo(audioPath).completeBaseName();
}

// The audio files the phone left in `inbox`, at any depth, sorted; none when it does not exist.
QStringList receivedAudioIn(const QString& inbox) {
  QStringList files;
  QDirIterator it(inbox, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo file(it.next());
    if (!file.fileName().startsWith(QLatin1Char('.')) &&
        shareAudioExtensions().contains(shareExtension(file.fileName())))
      files << file.absoluteFilePath();
  }
  files.sort();
  return files;
}

}  // namespace

PhoneShareController::PhoneShareController(PhoneShareDeps deps) : deps_(std::move(deps)) {
  // One thread, so zipping and unpacking jobs run one after another, in the order they were
  // queued.
  archives_.setMaxThreadCount(1);
}

PhoneShareController::~PhoneShareController() {
  // Raised first, so that work resuming from the aborted requests below counts as stale.
  ++generation_;
  if (client_) client_->close();
  if (server_) runInBackground(stopAndDrop(std::move(server_)), lcPhone, QStringLiteral("phone share work"));
}

quint16 PhoneShareController::serverPort() const { return server_ ? server_->port() : 0; }

void PhoneShareController::publish(PhoneShareState next) {
  // An equal state sends no signal, so callers may publish without comparing first.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

Task<void> PhoneShareController::start(SharePeer peer, ShareDirection direction, QString ssid,
                                       QString password, QString phoneAddress, QStringList trackIds) {
  // The earlier run's server and client are stopped before the new run takes its number. The state
  // is then built afresh, which drops the earlier run's names, counts and problem.
  co_await guarded(this, stopRun());
  const int run = ++generation_;
  PhoneShareState next;
  next.peer = peer;
  next.direction = direction;
  next.phase = SharePhase::waiting;
  publish(std::move(next));
  co_await runStart(run, std::move(ssid), std::move(password), std::move(phoneAddress), std::move(trackIds));
}

// An iPhone gets a server and a QR code, and the run goes on in onHandshake. An Android phone is
// searched for instead: when sending, the upload follows at once and needs no server; when
// receiving, the server runs before the search. Problems end in fail, which ignores a run that
// went stale.
Task<void> PhoneShareController::runStart(int run, QString ssid, QString password, QString phoneAddress,
                                          QStringList trackIds) {
  std::optional<ShareProblem> problem;
  try {
    const QString inbox = deps_.storage.incoming(QStringLiteral("phone-share"));
    const QStringList addresses = deps_.addresses();
    if (isStale(run)) co_return;
    inbox_ = inbox;
    if (addresses.isEmpty()) {
      fail(run, ShareProblem::noNetwork);
      co_return;
    }
    const bool send = state_.direction == ShareDirection::send;
    if (state_.peer == SharePeer::iphone) {
      Task<bool> starting = startServer(run, trackIds);
      const bool started = co_await std::move(starting);
      if (!started) co_return;
      // The code names only the first local address, so the order of the address list decides
      // where the phone connects.
      const ShareQr qr{ssid.trimmed(), password, addresses.first(),
                       send ? ShareMode::sending : ShareMode::receiving};
      PhoneShareState next = state_;
      next.qrText = qr.encode();
      publish(std::move(next));
      co_return;
    }
    // Started before the search, since the search's found callback sets the peer on this server.
    if (!send) {
      Task<bool> starting = startServer(run, {});
      const bool started = co_await std::move(starting);
      if (!started) co_return;
    }
    const quint16 port = deps_.phonePort;
    const PhoneShareLimits limits = deps_.limits;
    PhoneSearch search{[port, limits](QString address) -> Task<bool> {
                         PhoneShareClient client(address, port, limits);
                         const bool answered = co_await client.ping();
                         client.close();
                         co_return answered;
                       },
                       [this, run, controller = QPointer(this)] { return !controller || isStale(run); },
                       [this](const QString& address) {
                         // No server means that this run sends; its peer is noted after the
                         // search.
                         if (!server_) return;
                         const QHostAddress peer(address);
                         if (peer.isNull())
                           throw std::runtime_error("the phone's address is not an IP address");
                         server_->setPeer(peer);
                         notePeer(peer);
                       },
                       &deps_.clock, deps_.retryGapMs};
    const std::optional<QString> found =
        co_await guarded(this, findPhone(phoneAddress.trimmed(), addresses, search));
    if (isStale(run)) co_return;
    if (!found) {
      fail(run, ShareProblem::notReached);
      co_return;
    }
    if (send) {
      notePeer(QHostAddress(*found));
      co_await sendAll(run, *found, trackIds, true);
    } else {
      // The phone uploads by itself from here on; onUpload and onFinished carry the run further.
      PhoneShareState next = state_;
      next.phase = SharePhase::transferring;
      publish(std::move(next));
    }
  } catch (const HttpBindError& e) {
    qCWarning(lcPhone).noquote() << QStringLiteral("phone share: ") + textOf(e);
    problem = ShareProblem::portBusy;
  } catch (const std::exception& e) {
    qCWarning(lcPhone).noquote() << QStringLiteral("phone share: ") + textOf(e);
    problem = ShareProblem::failed;
  }
  if (problem) fail(run, *problem);  // every wait above is guarded: the controller is here
}

// True once the server runs and belongs to the controller, false when the run went stale during
// the start; a server that cannot start throws.
Task<bool> PhoneShareController::startServer(int run, QStringList trackIds) {
  // The server calls back only while the controller lives.
  QPointer<PhoneShareController> controller(this);
  PhoneShareServer::Callbacks callbacks{
      [controller, run, trackIds](const QHostAddress& caller) {
        if (controller) controller->onHandshake(run, caller, trackIds);
      },
      [controller, run](QString path) -> Task<void> {
        if (controller) co_await endingWithItsOwner(controller->onUpload(run, std::move(path)));
      },
      [controller, run](bool success) {
        if (controller)
          runInBackground(controller->onFinished(run, success), lcPhone, QStringLiteral("phone share work"));
      }};
  auto server = std::make_shared<PhoneShareServer>(std::move(callbacks), uploadLimit, deps_.serverSettings);
  std::exception_ptr gone;
  try {
    co_await guarded(this, server->start());
  } catch (const OwnerGone&) {
    gone = std::current_exception();
  }
  // The local pointer still owns the server here, so it can be stopped even without a controller.
  // server_ is set only afterwards and thus never holds a server that is still starting.
  if (gone || isStale(run)) {  // a server nobody listens to any more is stopped again
    Task<void> stopping = server->stop();
    co_await std::move(stopping);
    if (gone) std::rethrow_exception(gone);
    co_return false;
  }
  server_ = std::move(server);
  co_return true;
}

void PhoneShareController::notePeer(const QHostAddress& address) {
  qCInfo(lcPhone).noquote() << QStringLiteral("phone share: exchanging with %1").arg(address.toString());
  PhoneShareState next = state_;
  next.peerAddress = address.toString();
  publish(std::move(next));
}

void PhoneShareController::onHandshake(int run, const QHostAddress& caller, const QStringList& trackIds) {
  // Leaving the waiting phase is what shuts out a second handshake: both branches below publish
  // transferring, sendAll before its first wait.
  if (isStale(run) || !server_ || state_.peer != SharePeer::iphone || state_.phase != SharePhase::waiting)
    return;
  // The first phone to announce itself is the peer for the whole run.
  server_->setPeer(caller);
  notePeer(caller);
  if (state_.direction == ShareDirection::send) {
    runInBackground(sendAll(run, caller.toString(), trackIds, false), lcPhone,
                    QStringLiteral("phone share work"));
  } else {
    PhoneShareState next = state_;
    next.phase = SharePhase::transferring;
    publish(std::move(next));
  }
}

Task<void> PhoneShareController::onUpload(int run, QString path) {
  // An upload that arrives after the run ended, or during a sending run, is dropped without being
  // unpacked.
  const bool wanted = !isStale(run) && inbox_ && state_.direction == ShareDirection::receive &&
                      (state_.phase == SharePhase::waiting || state_.phase == SharePhase::transferring);
  if (!wanted) co_return;
  QStringList written;
  try {
    Task<QStringList> unpacking =
        runOnWorker(archives_, [path, inbox = *inbox_] { return unpackTrackZip(path, inbox); });
    written = co_await guarded(this, std::move(unpacking));
  } catch (const std::exception& e) {
    qCWarning(lcPhone).noquote() << QStringLiteral("phone share: unreadable upload: ") + textOf(e);
    // A broken archive costs only its own songs; the run stays open for the next upload.
    co_return;
  }
  // Files unpacked for a stale run are not listed but stay in the inbox, where importInbox can
  // still find them, as it reads the folder and not the list.
  if (isStale(run) || written.isEmpty()) co_return;
  PhoneShareState next = state_;
  next.phase = SharePhase::transferring;
  QStringList names;
  // Prepending turns the order round: a, b, c unpacked while z is listed gives c, b, a, z, newest
  // first.
  for (const QString& file : written) names.prepend(QFileInfo(file).fileName());
  next.received = names + next.received;
  publish(std::move(next));
}

Task<void> PhoneShareController::onFinished(int run, bool success) {
  if (isStale(run)) co_return;
  // From here a second end message or a late upload is stale. The server stops before the inbox is
  // read, and the end phase is published after the import. An interrupted run keeps what had
  // arrived in the same way.
  ++generation_;
  co_await guarded(this, stopRun());
  co_await guarded(this, importInbox());
  PhoneShareState next = state_;
  next.phase = success ? SharePhase::done : SharePhase::interrupted;
  publish(std::move(next));
}

Task<void> PhoneShareController::sendAll(int run, QString address, QStringList trackIds, bool android) {
  QList<Track> tracks;
  int skipped = 0;
  for (const QString& id : trackIds) {
    const std::optional<Track> track = deps_.tracks.byId(id);
    // Missing tracks vanish without being counted; only formats that an iPhone cannot take are
    // reported. Five ids with one missing and one unsuitable file give a total of 3 and 1 skipped.
    if (!track || track->isMissing) continue;
    if (!android && !iphoneAudioExtensions().contains(shareExtension(track->filePath))) {
      ++skipped;
      continue;
    }
    tracks << *track;
  }
  PhoneShareState next = state_;
  next.phase = SharePhase::transferring;
  next.total = static_cast<int>(tracks.size());
  next.skipped = skipped;
  publish(std::move(next));
  // Shared, so that cancel or stopRun can close the client through client_ while this coroutine
  // still holds it.
  auto client = std::make_shared<PhoneShareClient>(address, deps_.phonePort, deps_.limits);
  client_ = client;
  bool failed = false;
  try {
    // The archives' folder goes whatever happens.
    std::function<Task<void>(QString)> send = [this, run, tracks, android, client](QString folder) {
      return sendFrom(run, tracks, android, client, std::move(folder));
    };
    Task<void> sending = inTemporaryFolder(QStringLiteral("qlm_phone_send_"), std::move(send));
    co_await guarded(this, std::move(sending));
  } catch (const std::exception& e) {
    qCWarning(lcPhone).noquote() << QStringLiteral("phone share: sending failed: ") + textOf(e);
    failed = true;
  }
  // Ending a run closes its client, which makes a running upload fail; the staleness test keeps
  // that from being shown as a problem. For a real failure the phone is told before fail closes
  // the client.
  if (failed && !isStale(run)) {
    co_await guarded(this, client->cancel());
    fail(run, ShareProblem::failed);
  }
}

Task<void> PhoneShareController::sendFrom(int run, QList<Track> tracks, bool android,
                                          std::shared_ptr<PhoneShareClient> client, QString folder) {
  sendFolder_ = folder;  // for a stop at exit, which may come before this run ends
  std::exception_ptr failure;
  try {
    Task<bool> sendingAll = sendTracks(run, tracks, android, client, folder);
    const bool sentAll = co_await std::move(sendingAll);
    if (sentAll) {
      co_await guarded(this, client->success());
      if (!isStale(run)) {
        // Raised only after the phone was told of the success, so that a cancel during that
        // message still wins and this run publishes nothing.
        ++generation_;
        co_await guarded(this, stopRun());
        PhoneShareState done = state_;
        done.phase = SharePhase::done;
        publish(std::move(done));
      }
    }
  } catch (const OwnerGone&) {
    // Passed on at once, because the lines below touch members of a controller that no longer
    // exists.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // stop may have taken the folder, or a newer run put in its own; only this run's entry is
  // cleared.
  if (sendFolder_ == folder) sendFolder_.reset();
  if (failure) std::rethrow_exception(failure);
}

Task<bool> PhoneShareController::sendTracks(int run, const QList<Track>& tracks, bool android,
                                            std::shared_ptr<PhoneShareClient> client, QString folder) {
  const QString field = android ? QStringLiteral("file.zip") : QStringLiteral("file");
  for (qsizetype i = 0; i < tracks.size(); ++i) {
    if (isStale(run)) co_return false;
    const Track& track = tracks[i];
    const QString audio =
        AppStorage::isStored(track.filePath) ? deps_.storage.resolve(track.filePath) : track.filePath;
    const QString entry = shareEntryName(titleOf(track, audio), audio);
    const QString archive = folder + QStringLiteral("/track_%1.zip").arg(i);
    // The cover is looked for beside the zipping: the artwork store allows it from any thread.
    Task<void> zipping = runOnWorker(archives_, [=, &artwork = deps_.artwork, artworkId = track.artworkId] {
      writeTrackZip(archive, artwork.fileFor(artworkId), android, audio, entry);
    });
    co_await guarded(this, std::move(zipping));
    if (isStale(run)) co_return false;
    // Each try calls upload anew, which opens the archive again from its beginning. The captured
    // pointer keeps the client alive meanwhile.
    const auto attempt = [client, archive, field] { return client->upload(archive, field); };
    // Only the first track is retried; once one has arrived, a lost connection ends the run.
    Task<void> uploading = uploadWithRetry(attempt, i == 0, deps_.clock, deps_.retryGapMs);
    co_await guarded(this, std::move(uploading));
    // Removed as soon as it is sent, so a large selection does not pile up as archives on the
    // disk.
    Task<void> dropping = runOnWorker(netIoPool(), [archive] { QFile::remove(archive); });
    co_await guarded(this, std::move(dropping));
    if (isStale(run)) co_return false;
    PhoneShareState next = state_;
    next.sent = static_cast<int>(i) + 1;
    publish(std::move(next));
  }
  co_return true;
}

void PhoneShareController::fail(int run, ShareProblem problem) {
  // Lets the first end of a run stand: a problem found after a cancel or an earlier failure
  // changes nothing.
  if (isStale(run)) return;
  ++generation_;
  // Left to the background, so the failure shows without waiting for the server to stop.
  runInBackground(stopRun(), lcPhone, QStringLiteral("phone share work"));
  PhoneShareState next = state_;
  next.phase = SharePhase::failed;
  next.problem = problem;
  publish(std::move(next));
}

Task<void> PhoneShareController::cancel() {
  ++generation_;
  const bool hadReceived = !state_.received.isEmpty();
  // Copied before the waits, because stopRun empties client_. The phone has to be told while the
  // client is still open, so this comes before stopRun.
  std::shared_ptr<PhoneShareClient> client = client_;
  if (client && state_.phase == SharePhase::transferring) co_await guarded(this, client->cancel());
  co_await guarded(this, stopRun());
  // Songs that arrived before the cancel are still imported; the screen returns to its first state
  // afterwards.
  if (hadReceived) co_await guarded(this, importInbox());
  publish(initialState());
}

void PhoneShareController::reset() {
  // A running exchange is left alone; ending one takes cancel, which also stops the server and the
  // client.
  if (state_.phase == SharePhase::waiting || state_.phase == SharePhase::transferring) return;
  publish(initialState());
}

Task<void> PhoneShareController::stop() {
  ++generation_;
  // Taken out before the first wait, so the sending run no longer finds its own folder in the
  // member and the removal below has the path even if that run never resumes.
  const std::optional<QString> sending = std::exchange(sendFolder_, std::nullopt);
  Task<void> stopping = stopRun();
  co_await std::move(stopping);
  if (!sending) co_return;
  Task<void> removing = runOnWorker(netIoPool(), [folder = *sending] { QDir(folder).removeRecursively(); });
  co_await std::move(removing);
}

Task<void> PhoneShareController::stopRun() {
  // Both members are emptied before the first wait, so an overlapping call finds nothing and does
  // not stop the same server twice.
  std::shared_ptr<PhoneShareServer> server = std::move(server_);
  std::shared_ptr<PhoneShareClient> client = std::move(client_);
  if (client) client->close();
  if (server) co_await server->stop();
}

Task<void> PhoneShareController::importInbox() {
  if (!inbox_) co_return;
  // A long exchange leaves hundreds of songs in the inbox: it is read on a worker.
  Task<QStringList> looking = runOnWorker(netIoPool(), [inbox = *inbox_] { return receivedAudioIn(inbox); });
  const QStringList files = co_await guarded(this, std::move(looking));
  // Without audio files the library import is not started at all.
  if (files.isEmpty()) co_return;
  Task<void> importing = deps_.storeAndImport(files);
  // Not guarded here: the callers guard the whole of importInbox, and nothing of the controller is
  // touched after this wait.
  co_await std::move(importing);
}

}  // namespace qlm
