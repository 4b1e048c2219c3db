#pragma once
// The cloud tests' fake web server on a thread of its own, so that what the benchmarks measure on
// the UI thread is the program's own work, not the server's. Routes are set and the server is read
// only through `run`, which runs on the server's thread and waits for it.

#include <QThread>
#include <functional>
#include <memory>

#include "features/import/cloud/fake_web_server.h"

namespace qlm::bench {

class DriveServerThread {
 public:
  DriveServerThread() {
    thread_.start();
    context_.moveToThread(&thread_);
    onServerThread([this] {
      server_ = std::make_unique<test::FakeWebServer>();
      baseUrl_ = server_->baseUrl();
    });
  }
  ~DriveServerThread() {
    onServerThread([this] { server_.reset(); });
    thread_.quit();
    thread_.wait();
  }
  DriveServerThread(const DriveServerThread&) = delete;
  DriveServerThread& operator=(const DriveServerThread&) = delete;

  QUrl baseUrl() const { return baseUrl_; }
  /// Runs `work` with the server on the server's thread and returns when it is done.
  void run(const std::function<void(test::FakeWebServer&)>& work) {
    onServerThread([this, &work] { work(*server_); });
  }

 private:
  void onServerThread(const std::function<void()>& work) {
    QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
  }

  QThread thread_;
  QObject context_;
  std::unique_ptr<test::FakeWebServer> server_;
  QUrl baseUrl_;
};

}  // namespace qlm::bench
