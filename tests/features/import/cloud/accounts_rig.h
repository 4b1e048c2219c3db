#pragma once
// An account controller over fake drives on loopback, a token store in memory and a preference
// file of its own.

#include <QJsonDocument>
#include <QTemporaryDir>

#include "cloud_test_rig.h"
#include "core/prefs/preference_store.h"
#include "fake_web_server.h"
#include "features/import/cloud/cloud_accounts.h"
#include "features/import/cloud/oauth/memory_token_store.h"
#include "support/run_task.h"

namespace qlm::test {

inline CloudClient identityOf(CloudDriveId drive) {
  if (drive == CloudDriveId::oneDrive) return {};
  return {"id-" + cloudDriveKey(drive), drive == CloudDriveId::box ? "box-secret" : ""};
}

inline QString sessionJson(const QString& access, const QString& refresh = "RT") {
  return QJsonDocument(CloudSession{CloudTokens{access, refresh, std::nullopt}, "me@x"}.toJson()).toJson();
}

/// A controller over fake drives on loopback, a token store in memory and a preference file.
struct AccountsRig {
  QTemporaryDir dir;
  LoopbackHttp net;
  FakeWebServer web;
  FakeBrowser browser;
  MemoryTokenStore store;
  std::shared_ptr<PreferenceStore> prefs = PreferenceStore::open(dir.filePath("preferences.json"));
  CloudDriveFactory drives{CloudHosts::at(web.baseUrl()), identityOf};
  bool browserOpens = true;
  bool userComesBack = true;  // false: the browser opens but the user never finishes
  LoopbackOAuth oauth{net.clock, {freePorts(3), 300'000, [this](const QUrl& url) {
                                    if (!browserOpens) return false;
                                    return userComesBack ? browser.open(url) : true;
                                  }}};
  HttpClient* http = &net.http;
  Clock* clock = &net.clock;

  std::unique_ptr<CloudAccountsController> start() {
    auto accounts = std::make_unique<CloudAccountsController>(
        CloudAccountsController::Services{store, *http, *clock, drives, oauth, *prefs});
    OneShot<Done> ready = accounts->ready();
    runTask([](OneShot<Done> r) -> qlm::Task<> { co_await r; }(ready));
    return accounts;
  }

  void serveDropboxSignIn(const QString& access = "AT") {
    web.route("GET", "/dropbox-web/oauth2/authorize", [](const WebRequest& r) {
      QUrl back(r.query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
      back.setQuery("code=C&state=" + r.query.queryItemValue("state"));
      return WebAnswer::redirect(back);
    });
    web.route("POST", "/dropbox-api/oauth2/token", [access](const WebRequest&) {
      return WebAnswer::json({{"access_token", access}, {"refresh_token", "RT"}});
    });
  }
};

}  // namespace qlm::test
