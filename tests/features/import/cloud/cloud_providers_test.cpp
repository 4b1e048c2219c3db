/*
 * Checks that signing out of a drive also drops the downloads queued for it. The accounts and
 * download controllers come out of a real provider container whose store, HTTP client, clock and
 * other outer parts are overridden. File requests hang until they are aborted, so both downloads
 * are still unfinished when the sign-out comes.
 */
#include <QtTest>

#include "accounts_rig.h"
#include "features/import/cloud/cloud_providers.h"
#include "support/fake_clock.h"

using namespace qlm;

class CloudProvidersTest : public QObject {
  Q_OBJECT

 private slots:
  void signingOutCancelsTheDrivesDownloads() {
    test::AccountsRig rig;
    rig.store.entries = {{"cloud_box", test::sessionJson("AT")}};
    QTemporaryDir storageDir;
    test::ScriptedHttpClient silent([](CloudHttpRequest r) -> qlm::Task<std::unique_ptr<CloudHttpResponse>> {
      OneShot<std::unique_ptr<CloudHttpResponse>> answer;  // file requests wait until aborted
      // The abort signal is the one thing that ends a file request. The answer and the address are
      // copied into the callback, which can run long after this point.
      if (r.abort)
        r.abort->onDone([answer, url = r.url]() mutable { answer.fail(HttpFailure("aborted", url)); });
      if (!r.url.path().endsWith("/content")) answer.complete(test::answer(200));
      co_return co_await answer;
    });

    ProviderContainer c;
    // The empty deleter keeps the container from deleting an object it doesn't own. The rig and
    // the scripted client are declared before the container and so outlive it.
    c.override(tokenStoreProvider, std::shared_ptr<TokenStore>(&rig.store, [](TokenStore*) {}));
    c.override(sharedPreferencesProvider, rig.prefs);
    c.override(appStorageProvider, std::make_shared<AppStorage>(storageDir.path()));
    c.override(cloudHttpProvider, std::shared_ptr<HttpClient>(&silent, [](HttpClient*) {}));
    c.override(cloudDriveFactoryProvider, std::make_shared<CloudDriveFactory>(rig.drives));
    c.override(clockProvider, std::static_pointer_cast<Clock>(std::make_shared<test::FakeClock>()));

    CloudAccountsController& accounts = c.read(cloudAccountsProvider);
    OneShot<Done> ready = accounts.ready();
    // The saved session is loaded asynchronously, so the test waits for it before it queues
    // anything for the drive.
    test::runTask([](OneShot<Done> r) -> qlm::Task<> { co_await r; }(ready));
    CloudDownloadController& downloads = c.read(cloudDownloadsProvider);
    downloads.enqueue(CloudDriveId::box,
                      {CloudEntry{"1", "a.mp3", false, 1}, CloudEntry{"2", "b.mp3", false, 1}});
    // Proves that both downloads were queued; otherwise the empty queue after the sign-out would
    // mean nothing.
    QCOMPARE(downloads.state().keys().size(), 2);

    test::runTask(accounts.signOut(CloudDriveId::box));

    QVERIFY(downloads.state().isEmpty());
    QVERIFY(!accounts.state().isSignedIn(CloudDriveId::box));
    QVERIFY(rig.store.entries.isEmpty());
  }
};

QTEST_GUILESS_MAIN(CloudProvidersTest)
#include "cloud_providers_test.moc"
