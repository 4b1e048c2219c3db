#pragma once
// The cloud browser over a fake Box drive on loopback: the program's client stack, a signed-in
// Box account, a library of its own, the download queue on a fake clock, and a client in front
// of the network that holds chosen requests (file downloads, a listing's last page) until the
// test answers or lets them through.

#include <QJsonArray>
#include <QTemporaryDir>

#include "accounts_rig.h"
#include "core/storage/app_storage.h"
#include "features/import/cloud/cloud_browser_controller.h"
#include "features/import/cloud/cloud_providers.h"
#include "shared/notices/notice_service.h"
#include "support/fake_clock.h"
#include "support/library_fixture.h"

namespace qlm::test {

/// Passes requests to `inner` unless `holds` says to keep one; kept requests wait until the test
/// lets them through or answers them itself, or until they are aborted.
class HoldingClient final : public HttpClient {
 public:
  explicit HoldingClient(HttpClient& inner) : inner_(inner) {}
  qlm::Task<std::unique_ptr<CloudHttpResponse>> send(CloudHttpRequest request) override;

  std::function<bool(const CloudHttpRequest&)> holds = [](const CloudHttpRequest&) { return false; };
  /// Paths of the requests held now, in the order they came.
  QStringList held() const;
  /// Sends the first held request to `path` on to the network.
  void release(const QString& path);
  /// Fails the first held request to `path` as a broken connection does.
  void cutOff(const QString& path);
  /// Answers the first held request to `path` with a whole body.
  void answer(const QString& path, int status, QByteArray body = "audio");
  /// Answers it with the first `sent` bytes of a body of `length` bytes; the rest never comes.
  void answerPartly(const QString& path, qint64 length, qint64 sent);

 private:
  struct Held {
    CloudHttpRequest request;
    OneShot<Done> decided;  ///< let through, answered or aborted
    bool passOn = false;
    std::unique_ptr<CloudHttpResponse> answer;
    std::exception_ptr failure;
  };
  std::shared_ptr<Held> firstHeld(const QString& path) const;
  HttpClient& inner_;
  QList<std::shared_ptr<Held>> held_;
};

/// A Box folder entry as the drive lists it.
QJsonObject boxItem(const QString& id, const QString& name, bool folder, qint64 size = 0);
/// Box's answer of one page: the entries and the marker of the next page ("" at the end).
WebAnswer boxPage(const QJsonArray& entries, const QString& nextMarker = {});

/// The fakes behind a cloud browser. They must outlive the container they are installed in.
struct BrowserFakes {
  AccountsRig accounts;
  TempLibrary library;
  QTemporaryDir storageDir;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  HoldingClient http{accounts.net.http};
  QStringList notices;

  BrowserFakes();
  /// Puts the fakes into `c`; with `ownPreferences`, also the accounts' preference file (a QML
  /// harness keeps its own).
  void install(ProviderContainer& c, bool ownPreferences);
  /// A sign-in opens its page in no browser and waits until it is cancelled.
  void signInsWait() { accounts.userComesBack = false; }
  /// Serves folder `id` of the Box drive with `entries`, in pages of `pageSize`.
  void serveFolder(const QString& id, const QJsonArray& entries, int pageSize = 1000);
};

struct BrowserRig : BrowserFakes {
  ProviderContainer c;

  BrowserRig() { install(c, true); }
  /// A browser of the Box drive, opened as the Import screen opens it.
  std::unique_ptr<CloudBrowserController> open();
  CloudDownloadController& downloads() { return c.read(cloudDownloadsProvider); }
  CloudAccountsController& cloudAccounts() { return c.read(cloudAccountsProvider); }
};

/// Each shown row as "name|mark|subtitle".
QStringList rowsOf(CloudBrowserController& browser);
/// The row of that name, or -1.
int rowNamed(CloudBrowserController& browser, const QString& name);

}  // namespace qlm::test
