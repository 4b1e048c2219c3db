#include "host/hang_watchdog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "host/hang_log.h"
#include "host/thread_stacks.h"

namespace qlm::host {
namespace {

const QEvent::Type kPingEvent = QEvent::Type(QEvent::registerEventType());

}  // namespace

struct HangWatchdog::State {
  std::optional<std::string> logFolder;
  bool verbose = false;
  WatchdogTiming timing;
  MonotonicClock clock;

  std::atomic<bool> stopRequested{false};
  std::atomic<bool> pingPending{false};
  std::atomic<quint64> lastAnswerMs{0};
  std::mutex mutex;  // guards `target` and goes with `stopSignal`
  std::condition_variable stopSignal;
  QObject* target = nullptr;
  bool started = false;

  void noteAnswer() {
    lastAnswerMs.store(clock());
    pingPending.store(false);
  }

  // Posts one ping; false when the target is gone.
  bool post() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!target) return false;
    QCoreApplication::postEvent(target, new QEvent(kPingEvent));
    return true;
  }

  void log(const std::string& message) {
    if (logFolder) appendHangLogLine(*logFolder, message);
  }

  void writeDump(quint64 silentMs) {
    if (!logFolder) return;
    std::error_code ignored;
    std::filesystem::create_directories(*logFolder, ignored);
    pruneHangDumps(*logFolder);
    const std::string name = hangDumpName(std::time(nullptr));
    log("the window has not answered for " + std::to_string(silentMs / 1000) + " s; saving " + name);
    const std::string path = *logFolder + "/" + name;
    int error = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      error = errno;
    } else {
      error = writeThreadStacks(fd, std::uint64_t(timing.dumpAnswerMs));
      if (::close(fd) != 0 && error == 0) error = errno;
      if (error != 0) ::unlink(path.c_str());
    }
    log(error == 0 ? "saved " + name : "could not save " + name + " (error " + std::to_string(error) + ")");
  }

  void loop() {
    if (verbose) log("watching");
    bool hung = false;
    quint64 hungAt = 0;
    for (;;) {
      if (stopRequested.load()) return;
      // At most one ping waits in a hung window's queue. Once the window has answered after a
      // hang, no ping follows until the recovery is logged: the answer the next check reads is
      // the one that ended the hang, however long the dump kept this thread away. Only this
      // thread sets the flag, and with no ping waiting nothing can answer meanwhile.
      if (!pingPending.load() && !(hung && lastAnswerMs.load() != hungAt)) {
        pingPending.store(true);
        if (!post()) {
          pingPending.store(false);
          return;  // the window is gone
        }
      }
      {
        std::unique_lock<std::mutex> lock(mutex);
        stopSignal.wait_for(lock, std::chrono::milliseconds(timing.checkIntervalMs),
                            [this] { return stopRequested.load(); });
      }
      if (stopRequested.load()) return;
      const quint64 last = lastAnswerMs.load();
      const quint64 now = clock();
      if (hung) {
        if (last == hungAt) continue;
        // From the last answer before the hang to the first one after it.
        log("the window answers again, after " + std::to_string((last - hungAt) / 1000) + " s");
        hung = false;
        continue;
      }
      const quint64 silent = now > last ? now - last : 0;
      if (silent >= quint64(timing.hangAfterMs)) {
        writeDump(silent);
        hung = true;
        hungAt = last;
      } else if (verbose && silent >= quint64(timing.reportAfterMs)) {
        log("no pong for " + std::to_string(silent) + " ms");
      }
    }
  }
};

// Lives on the UI thread and answers the pings there.
class HangWatchdog::Responder : public QObject {
 public:
  explicit Responder(std::shared_ptr<State> state) : state_(std::move(state)) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->target = this;
  }
  ~Responder() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->target = nullptr;
  }
  bool event(QEvent* event) override {
    if (event->type() != kPingEvent) return QObject::event(event);
    state_->noteAnswer();
    return true;
  }

 private:
  std::shared_ptr<State> state_;
};

HangWatchdog::HangWatchdog(std::optional<std::string> logFolder, bool verbose, WatchdogTiming timing,
                           MonotonicClock clock)
    : state_(std::make_shared<State>()) {
  state_->logFolder = std::move(logFolder);
  state_->verbose = verbose;
  state_->timing = timing;
  state_->clock = std::move(clock);
}

HangWatchdog::~HangWatchdog() { stop(); }

void HangWatchdog::start() {
  if (state_->started) return;
  state_->started = true;
  state_->stopRequested.store(false);  // a stop asked for before the start is forgotten
  installThreadStackHandler();
  state_->lastAnswerMs.store(state_->clock());
  responder_ = std::make_unique<Responder>(state_);
  // The thread keeps the state alive; nobody waits for it.
  std::thread([state = state_] { state->loop(); }).detach();
}

void HangWatchdog::stop() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopRequested.store(true);
  }
  state_->stopSignal.notify_all();
  responder_.reset();
}

namespace {
std::unique_ptr<HangWatchdog>& processWatchdog() {
  static std::unique_ptr<HangWatchdog> watchdog;
  return watchdog;
}
}  // namespace

void startHangWatchdog(bool verbose) {
  auto& watchdog = processWatchdog();
  if (watchdog) return;
  watchdog = std::make_unique<HangWatchdog>(hostLogDirectory(), verbose);
  watchdog->start();
}

void stopHangWatchdog() {
  if (auto& watchdog = processWatchdog()) watchdog->stop();
}

}  // namespace qlm::host
