#pragma once
// Shared pieces of the cloud tests: the real client stack on loopback, a browser stand-in that
// follows the authorization page's redirect back to the sign-in's listener, free ports, a
// scripted in-memory HTTP client, and a capture of the console.

#include <QNetworkAccessManager>
#include <QStringList>
#include <functional>

#include "core/utils/clock.h"
#include "features/import/cloud/http_client.h"
#include "features/import/cloud/network_http_client.h"
#include "features/import/cloud/patient_client.h"

namespace qlm::test {

/// The plain client stack of the program (network client and patient client), with plain http
/// allowed to loopback hosts so that fake servers serve it.
struct LoopbackHttp {
  SystemClock clock;
  PatientClient http{std::make_unique<NetworkHttpClient>(UrlPolicy{true}), clock};
};

/// `n` distinct ports that were free a moment ago.
QList<quint16> freePorts(int n);

/// Opens URLs like a browser: GET, following redirects, and keeps the last page.
class FakeBrowser {
 public:
  bool open(const QUrl& url);
  /// Waits (running the event loop) until the last opened page has loaded.
  void waitForPage();
  /// GET of a URL now, returning its status; the page lands in `lastPage`.
  int get(const QUrl& url);

  QList<QUrl> opened;
  int lastStatus = 0;
  QByteArray lastPage;
  bool loading = false;

 private:
  QNetworkAccessManager network_;
};

/// An HTTP client whose answers come from a function (no network).
class ScriptedHttpClient final : public HttpClient {
 public:
  using Script = std::function<qlm::Task<std::unique_ptr<CloudHttpResponse>>(CloudHttpRequest)>;
  explicit ScriptedHttpClient(Script script) : script_(std::move(script)) {}
  qlm::Task<std::unique_ptr<CloudHttpResponse>> send(CloudHttpRequest request) override;
  QList<CloudHttpRequest> sent;

 private:
  Script script_;
};

std::unique_ptr<CloudHttpResponse> answer(int status, QByteArray body = "{}",
                                          QList<QPair<QByteArray, QByteArray>> headers = {});

/// Every console line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  QStringList lines() const;
  QString all() const { return lines().join('\n'); }
};

}  // namespace qlm::test
