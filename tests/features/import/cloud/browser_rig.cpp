/*
 * Puts a test in control of the traffic between the cloud browser and a fake Box drive. A request
 * picked by the test's predicate is parked as a shared record while its coroutine waits on the
 * record's one-shot; the test finds the record by path, fills in an outcome, then completes the
 * one-shot, and the coroutine acts on what it finds. The other functions serve Box folders page by
 * page, put the fakes into a provider container, and turn the browser's rows into strings that
 * tests can compare.
 */
#include "browser_rig.h"

#include "features/import/cloud/cloud_browser_opening.h"
#include "shared/navigation/screen_flags.h"

namespace qlm::test {

qlm::Task<std::unique_ptr<CloudHttpResponse>> HoldingClient::send(CloudHttpRequest request) {
  // The predicate is asked once, when the request comes in, so changing it later does not free a
  // request that is already held.
  if (!holds(request)) co_return co_await inner_.send(std::move(request));
  auto held = std::make_shared<Held>();
  held->request = request;
  held_.append(held);
  if (request.abort) {
    // The callback shares ownership of the record, so it stays valid even if the abort comes after
    // the record has left the list.
    request.abort->onDone([held, url = request.url] {
      // The first decision wins: an abort after the request was answered or released changes
      // nothing.
      if (held->decided.isDone()) return;
      held->failure = std::make_exception_ptr(HttpFailure("aborted", url));
      held->decided.complete({});
    });
  }
  co_await held->decided;
  // A decided record stays in the list until this coroutine resumes, which is why the lookups
  // below skip records whose one-shot is done.
  held_.removeOne(held);
  if (held->failure) std::rethrow_exception(held->failure);
  if (held->passOn) co_return co_await inner_.send(std::move(held->request));
  co_return std::move(held->answer);
}

QStringList HoldingClient::held() const {
  QStringList paths;
  for (const auto& h : held_) {
    if (!h->decided.isDone()) paths.append(h->request.url.path());
  }
  return paths;
}

std::shared_ptr<HoldingClient::Held> HoldingClient::firstHeld(const QString& path) const {
  for (const auto& h : held_) {
    if (h->request.url.path() == path && !h->decided.isDone()) return h;
  }
  // Ends the whole test run, so a test first waits until held() shows the path.
  qFatal("no held request to %s", qPrintable(path));
}

void HoldingClient::release(const QString& path) {
  const std::shared_ptr<Held> held = firstHeld(path);
  // The outcome is set before the one-shot completes, because the waiting send reads it as soon as
  // it resumes.
  held->passOn = true;
  held->decided.complete({});
}

void HoldingClient::cutOff(const QString& path) {
  const std::shared_ptr<Held> held = firstHeld(path);
  held->failure = std::make_exception_ptr(HttpFailure("connection refused", held->request.url));
  held->decided.complete({});
}

namespace {

// A body that sends its first part and then stalls until it is closed or its request aborted.
class StallingResponse final : public CloudHttpResponse {
 public:
  StallingResponse(HttpHead head, QByteArray first, std::optional<CancelSignal> abort)
      : CloudHttpResponse(std::move(head)), first_(std::move(first)) {
    // Captures a copy of the one-shot instead of this, so an abort that comes after the response
    // is gone touches no destroyed object.
    if (abort) abort->onDone([closed = closed_]() mutable { closed.complete({}); });
  }
  qlm::Task<std::optional<QByteArray>> nextChunk() override {
    // The exchange leaves the part empty, so the second call waits; with a first part of zero
    // bytes even the first call does.
    if (!first_.isEmpty()) co_return std::exchange(first_, QByteArray());
    co_await closed_;
    throw HttpFailure("closed", url());
  }
  void close() override { closed_.complete({}); }

 private:
  QByteArray first_;
  OneShot<Done> closed_;
};

}  // namespace

void HoldingClient::answerPartly(const QString& path, qint64 length, qint64 sent) {
  const std::shared_ptr<Held> held = firstHeld(path);
  // The head announces the full length while the body holds only the bytes sent, so a reader knows
  // that more is due.
  held->answer = std::make_unique<StallingResponse>(HttpHead{200, length, {}, held->request.url},
                                                    QByteArray(sent, 'x'), held->request.abort);
  held->decided.complete({});
}

void HoldingClient::answer(const QString& path, int status, QByteArray body) {
  const std::shared_ptr<Held> held = firstHeld(path);
  held->answer =
      std::make_unique<BufferedResponse>(HttpHead{status, body.size(), {}, held->request.url}, body);
  held->decided.complete({});
}

QJsonObject boxItem(const QString& id, const QString& name, bool folder, qint64 size) {
  QJsonObject item{{"type", folder ? "folder" : "file"}, {"id", id}, {"name", name}};
  if (!folder) item.insert("size", size);
  return item;
}

WebAnswer boxPage(const QJsonArray& entries, const QString& nextMarker) {
  return WebAnswer::json({{"entries", entries}, {"next_marker", nextMarker}});
}

BrowserFakes::BrowserFakes() {
  // With this entry in the store the Box account is signed in from the start, and no test has to
  // go through a sign-in.
  accounts.store.entries = {{"cloud_box", sessionJson("AT")}};
  accounts.http = &http;
}

void BrowserFakes::install(ProviderContainer& c, bool ownPreferences) {
  // The empty deleter lends the fake to the container: it is a member of this rig, and deleting it
  // through the pointer would free it twice.
  c.override(tokenStoreProvider, std::shared_ptr<TokenStore>(&accounts.store, [](TokenStore*) {}));
  if (ownPreferences) c.override(sharedPreferencesProvider, accounts.prefs);
  c.override(appStorageProvider, std::make_shared<AppStorage>(storageDir.path()));
  c.override(cloudHttpProvider, std::shared_ptr<HttpClient>(&http, [](HttpClient*) {}));
  c.override(cloudDriveFactoryProvider, std::make_shared<CloudDriveFactory>(accounts.drives));
  c.override(clockProvider, std::static_pointer_cast<Clock>(clock));
  c.override(realmProvider, library.db);
  c.override(loopbackOAuthProvider, std::shared_ptr<LoopbackOAuth>(&accounts.oauth, [](LoopbackOAuth*) {}));
  QObject::connect(&c.read(noticeServiceProvider), &NoticeService::noticeShown,
                   [this](const QString& text) { notices.append(text); });
}

void BrowserFakes::serveFolder(const QString& id, const QJsonArray& entries, int pageSize) {
  accounts.web.route("GET", "/box-api/2.0/folders/" + id + "/items",
                     [entries, pageSize](const WebRequest& r) {
                       // The marker is the index of the page's first entry; the first request has
                       // none, which reads as 0. With 2500 entries in pages of 1000 the markers
                       // are 1000 and 2000, and the third page ends the listing with an empty one.
                       const int from = r.query.queryItemValue("marker").toInt();
                       const int to = std::min<int>(from + pageSize, entries.size());
                       QJsonArray page;
                       for (int i = from; i < to; ++i) page.append(entries[i]);
                       return boxPage(page, to < entries.size() ? QString::number(to) : QString());
                     });
}

std::unique_ptr<CloudBrowserController> BrowserRig::open() {
  openCloudBrowser(c, CloudDriveId::box);
  return std::make_unique<CloudBrowserController>(c, CloudDriveId::box);
}

QStringList rowsOf(CloudBrowserController& browser) {
  QStringList rows;
  CloudBrowserModel& model = *browser.rows();
  for (int i = 0; i < model.rowCount(); ++i) {
    const QModelIndex at = model.index(i);
    rows << at.data(CloudBrowserModel::NameRole).toString() + "|" +
                at.data(CloudBrowserModel::MarkRole).toString() + "|" +
                at.data(CloudBrowserModel::SubtitleRole).toString();
  }
  return rows;
}

int rowNamed(CloudBrowserController& browser, const QString& name) {
  CloudBrowserModel& model = *browser.rows();
  for (int i = 0; i < model.rowCount(); ++i) {
    if (model.index(i).data(CloudBrowserModel::NameRole).toString() == name) return i;
  }
  return -1;
}

}  // namespace qlm::test
