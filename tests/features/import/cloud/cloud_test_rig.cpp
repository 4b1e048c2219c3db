/*
 * Implements the helpers that let cloud tests run without outside services: free ports, page loads
 * as in a browser, scripted HTTP answers and a captured console. Waiting is done in nested event
 * loops, so other work of the same thread goes on meanwhile. Qt's message handler is a plain
 * function, so the captured lines are shared by the whole program and one capture should live at a
 * time.
 */
#include "cloud_test_rig.h"

#include <QEventLoop>
#include <QMutex>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>

namespace qlm::test {

// Port 0 lets the system choose. The servers stay open until all ports are picked, since a port
// released early could be handed out twice.
QList<quint16> freePorts(int n) {
  std::vector<std::unique_ptr<QTcpServer>> held;
  QList<quint16> ports;
  while (ports.size() < n) {
    auto server = std::make_unique<QTcpServer>();
    server->listen(QHostAddress::LocalHost, 0);
    ports.append(server->serverPort());
    held.push_back(std::move(server));
  }
  return ports;
}

bool FakeBrowser::open(const QUrl& url) {
  opened.append(url);
  loading = true;
  // Loading starts only when control is back in the event loop, so the caller can first begin to
  // wait for the redirect.
  QTimer::singleShot(0, [this, url] {
    get(url);
    loading = false;
  });
  return true;
}

void FakeBrowser::waitForPage() {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!loading) loop.quit();
  });
  poll.start(5);
  loop.exec();
}

int FakeBrowser::get(const QUrl& url) {
  QNetworkRequest request(url);
  // Follows redirects, except from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  // Stays 0 when no HTTP answer came at all.
  lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  lastPage = reply->readAll();
  reply->deleteLater();
  return lastStatus;
}

qlm::Task<std::unique_ptr<CloudHttpResponse>> ScriptedHttpClient::send(CloudHttpRequest request) {
  // Recorded before the script runs, so a request whose script fails or hangs is listed too.
  sent.append(request);
  co_return co_await script_(std::move(request));
}

std::unique_ptr<CloudHttpResponse> answer(int status, QByteArray body,
                                          QList<QPair<QByteArray, QByteArray>> headers) {
  HttpHead head;
  head.status = status;
  // Read before the body is moved away below.
  head.contentLength = body.size();
  head.headers = std::move(headers);
  return std::make_unique<BufferedResponse>(std::move(head), std::move(body));
}

namespace {
QMutex captureMutex;
QStringList captured;
QtMessageHandler previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  {
    // The lock ends with this block: the mutex is not recursive, so a previous handler that logs a
    // message itself would otherwise hang.
    QMutexLocker lock(&captureMutex);
    captured.append(message);
  }
  if (previous) previous(type, context, message);
}
}  // namespace

LogCapture::LogCapture() {
  QMutexLocker lock(&captureMutex);
  captured.clear();
  previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture() { qInstallMessageHandler(previous); }

QStringList LogCapture::lines() const {
  QMutexLocker lock(&captureMutex);
  return captured;
}

}  // namespace qlm::test
