#pragma once
// Runs phone link for its screen: one PhoneLinkServer per link with a new key and invitation, the
// connected phone and its silence rule (forgotten after 20 s without a request in progress), the
// batch of tracks queued for the phone, the library offer, and the hand-over of received songs to
// the library's import. Everything the screen shows is one PhoneLinkState, replaced on change.
//
// Overlapping starts, stops and failures are ordered by a generation number: work of a link that
// was replaced finishes without touching the state. A closing screen stops only the link it
// started itself (its owner token). One controller per provider container; UI thread only.

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/task.h"
#include "features/import/phone_link/link_importer.h"
#include "features/import/phone_link/link_library.h"
#include "features/import/phone_link/phone_link_server.h"
#include "features/import/phone_link/phone_link_state.h"

namespace qlm {

class Analytics;
class AppStorage;
class ArtworkStore;
class LibraryDatabase;
class NoticeService;
class TrackRepository;

/// The collaborators of the controller; the provider fills them from the container.
struct PhoneLinkDeps {
  LibraryDatabase& db;
  TrackRepository& tracks;
  AppStorage& storage;
  ArtworkStore& artwork;
  NoticeService& notices;
  Clock& clock;
  CurrentTransferLog& log;
  Analytics& analytics;  ///< receives "phone_connected"
  LinkImporter::StoreAndImport storeAndImport;
  std::function<QStringList()> addresses;
  std::function<QString()> nameOfComputer;
  PhoneLinkServerSettings serverSettings = {};
};

class PhoneLinkController : public QObject, public PhoneLinkHost {
  Q_OBJECT
  Q_PROPERTY(qlm::PhoneLinkState state READ state NOTIFY stateChanged)

 public:
  static constexpr qint64 phoneTimeoutMs = 20'000;
  static constexpr qint64 checkEveryMs = 2000;

  explicit PhoneLinkController(PhoneLinkDeps deps);
  ~PhoneLinkController() override;

  const PhoneLinkState& state() const { return state_; }
  /// The running link's server (none while no link runs).
  const PhoneLinkServer* server() const { return server_.get(); }

  /// Makes `owner` the current owner and starts a link, queuing the tracks once it runs.
  Task<void> start(const void* owner, QStringList trackIds);
  /// Ends the link when `owner` still owns it, importing at once what waits.
  Task<void> stop(const void* owner);
  /// A new link with no tracks.
  Task<void> retry();
  /// Imports what waits, then starts a new link carrying the unfinished batch over.
  Task<void> disconnect();
  /// Queues tracks for the phone (a new batch id; an unfinished batch grows).
  void sendToPhone(const QStringList& trackIds);

  // What the server asks (PhoneLinkHost).
  QList<LinkTrack> library() override;
  std::optional<quint64> libraryVersion() override;
  std::optional<LinkTrack> track(const QString& id) override;
  std::optional<QString> artwork(const QString& id) override;
  std::optional<LinkBatch> outbox() override;
  void outboxDone(const QString& batchId, qint64 received, qint64 skipped) override;
  void phoneConnected(const LinkPhone& phone) override;
  void phoneLeft() override;
  void sending(const LinkTrack& track) override;
  void sendingEnded(const LinkTrack& track, bool success) override;
  void receiving(const QString& cleanedName) override;
  Task<void> received(ReceivedSong song) override;
  void receivingEnded() override;

  /// Whether the library holds this song already (a stored song of the name and length that a
  /// track uses, or any such song while an import runs).
  bool isKnownSong(const QString& cleanedName, qint64 length) const;

 signals:
  void stateChanged();

 private:
  class GuardedHost;
  Task<void> startLink(QStringList trackIds);
  Task<void> closeLink();
  void fail(int generation, LinkProblem problem);
  void checkPhone();
  void armCheck();
  void backToWaiting();
  Task<void> takeLeftovers(QString inbox);
  QString newBatchId();
  void publish(PhoneLinkState next);

  PhoneLinkDeps deps_;
  PhoneLinkState state_;
  LinkLibrary library_;
  LinkImporter importer_;
  std::shared_ptr<GuardedHost> guard_;
  std::unique_ptr<PhoneLinkServer> server_;
  std::unique_ptr<ClockTimer> checkTimer_;
  const void* owner_ = nullptr;
  int generation_ = 0;
  int batchSequence_ = 0;
  quint64 libraryVersion_ = 0;  ///< raised by every commit that changes what track lists show
  bool leftoversTaken_ = false;
};

}  // namespace qlm
