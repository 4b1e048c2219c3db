#pragma once
// Runs one phone-share exchange at a time: prepares the inbox, finds an Android phone or shows the
// iPhone's QR text, runs this computer's server for the run, zips and sends the chosen tracks one
// by one, unpacks what the phone sends, and at the end hands the received audio files to the
// library's import (moving them out of the inbox). Its progress is one PhoneShareState, replaced
// on change. A run counter makes the work of a cancelled or replaced run stale: it changes no
// state and sends nothing more. Archive work, the temporary folders and every listing, test or
// removal of files run on workers; everything else on the UI thread. Work still running when the controller
// goes ends without touching it. One controller per provider container.

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "core/net/http_server_settings.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"
#include "features/import/phone_share/phone_share_client.h"
#include "features/import/phone_share/phone_share_state.h"

namespace qlm {

class AppStorage;
class ArtworkStore;
class PhoneShareServer;
class TrackRepository;
struct Track;

struct PhoneShareDeps {
  TrackRepository& tracks;
  AppStorage& storage;
  ArtworkStore& artwork;
  Clock& clock;
  /// The library's import of received files (moving them, source "phone_share").
  std::function<Task<void>(QStringList paths)> storeAndImport;
  std::function<QStringList()> addresses;
  HttpServerSettings serverSettings;  ///< every IPv4 address, port 8080
  quint16 phonePort = PhoneShareClient::defaultPort;
  PhoneShareLimits limits = {};
  qint64 retryGapMs = 1000;
};

class PhoneShareController : public QObject {
  Q_OBJECT
  Q_PROPERTY(qlm::PhoneShareState state READ state NOTIFY stateChanged)

 public:
  static constexpr qint64 uploadLimit = 2'147'483'648;

  explicit PhoneShareController(PhoneShareDeps deps);
  ~PhoneShareController() override;

  const PhoneShareState& state() const { return state_; }
  /// The port this run's server listens on (0 without one).
  quint16 serverPort() const;

  /// Begins a new run after stopping the current one; failures end as the phase `failed`.
  Task<void> start(SharePeer peer, ShareDirection direction, QString ssid, QString password,
                   QString phoneAddress, QStringList trackIds);
  /// Ends the current run at once, telling a phone that receives from us, and imports what came.
  Task<void> cancel();
  /// Back to the initial state, unless a run waits or transfers.
  void reset();
  /// The exit sequence's end of the current run: its server stops and its temporary folders are
  /// removed (on workers), nothing more is sent or imported. Completes when the folders are gone.
  Task<void> stop();

 signals:
  void stateChanged();

 private:
  Task<void> runStart(int run, QString ssid, QString password, QString phoneAddress, QStringList trackIds);
  /// Starts this run's server; false (and no server) when the run ended or the controller went
  /// meanwhile.
  Task<bool> startServer(int run, QStringList trackIds);
  void onHandshake(int run, const QHostAddress& caller, const QStringList& trackIds);
  Task<void> onUpload(int run, QString path);
  Task<void> onFinished(int run, bool success);
  Task<void> sendAll(int run, QString address, QStringList trackIds, bool android);
  /// Sends the tracks through archives in `folder`, which the caller removes afterwards.
  Task<void> sendFrom(int run, QList<Track> tracks, bool android, std::shared_ptr<PhoneShareClient> client,
                      QString folder);
  Task<bool> sendTracks(int run, const QList<Track>& tracks, bool android,
                        std::shared_ptr<PhoneShareClient> client, QString folder);
  Task<void> stopRun();
  Task<void> importInbox();
  void fail(int run, ShareProblem problem);
  bool isStale(int run) const { return run != generation_; }
  void notePeer(const QHostAddress& address);
  void publish(PhoneShareState next);

  PhoneShareDeps deps_;
  PhoneShareState state_;
  std::shared_ptr<PhoneShareServer> server_;
  std::shared_ptr<PhoneShareClient> client_;
  std::optional<QString> inbox_;
  std::optional<QString> sendFolder_;  // the archives being sent, while a run sends
  int generation_ = 0;
  QThreadPool archives_;  // one thread: two uploads never pick the same free name in the inbox
};

}  // namespace qlm
