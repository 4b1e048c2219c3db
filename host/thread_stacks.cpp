#include "host/thread_stacks.h"

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qlm::host {
namespace {

constexpr int kMaxFrames = 64;
constexpr auto kAnswerTimeout = std::chrono::milliseconds(500);

int stackSignal() { return SIGRTMIN + 7; }

pid_t currentThreadId() { return pid_t(::syscall(SYS_gettid)); }

// The one request in flight. The handler takes its frames first and only then claims the slot,
// so a thread that answers after its time ran out can never write into the next thread's answer.
enum SlotState : int { idle, requested, writing, answered };
struct Slot {
  std::atomic<pid_t> target{0};
  std::atomic<int> state{idle};
  void* frames[kMaxFrames];
  int count = 0;
};
Slot slot;
std::mutex oneDumpAtATime;
// Without the handler, the signal's default action would end the process.
std::atomic<bool> handlerInstalled{false};

extern "C" void onStackSignal(int, siginfo_t*, void*) {
  const int savedErrno = errno;
  if (slot.target.load() == currentThreadId()) {
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    int expected = requested;
    if (slot.state.compare_exchange_strong(expected, writing)) {
      std::memcpy(slot.frames, frames, sizeof(void*) * size_t(count));
      slot.count = count;
      slot.state.store(answered);
    }
  }
  errno = savedErrno;
}

std::vector<pid_t> threadIds() {
  std::vector<pid_t> ids;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc/self/task"), ::closedir);
  if (!dir) return ids;
  while (dirent* entry = ::readdir(dir.get())) {
    char* end = nullptr;
    const long id = std::strtol(entry->d_name, &end, 10);
    if (id > 0 && end && *end == '\0') ids.push_back(pid_t(id));
  }
  return ids;
}

std::string threadName(pid_t id) {
  std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Asks one thread for its frames; empty when it does not answer in time.
std::vector<void*> askForFrames(pid_t id) {
  slot.count = 0;
  slot.target.store(id);
  slot.state.store(requested);
  if (::syscall(SYS_tgkill, ::getpid(), id, stackSignal()) != 0) {
    slot.state.store(idle);
    return {};
  }
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
  while (slot.state.load() != answered) {
    if (std::chrono::steady_clock::now() >= deadline) {
      int expected = requested;
      if (slot.state.compare_exchange_strong(expected, idle)) {
        slot.target.store(0);
        return {};
      }
      // The handler is writing right now: its answer follows at once.
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::vector<void*> frames(slot.frames, slot.frames + slot.count);
  slot.target.store(0);
  slot.state.store(idle);
  return frames;
}

std::string demangled(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

std::string hex(const void* value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zx", reinterpret_cast<size_t>(value));
  return text;
}

std::string hexOffset(size_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zx", offset);
  return text;
}

// "#3  libapp.so+0x1a2b3  qlm::Foo::bar()+0x12": enough to find the line with addr2line later.
std::string frameLine(int index, void* address) {
  std::string line = "  #" + std::to_string(index) + "  ";
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname) return line + hex(address);
  const char* module = std::strrchr(info.dli_fname, '/');
  line += std::string(module ? module + 1 : info.dli_fname) + "+" +
          hexOffset(size_t(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
  if (info.dli_sname && info.dli_saddr) {
    line += "  " + demangled(info.dli_sname) + "+" +
            hexOffset(size_t(static_cast<char*>(address) - static_cast<char*>(info.dli_saddr)));
  }
  return line;
}

}  // namespace

bool installThreadStackHandler() {
  static const bool installed = [] {
    // The first backtrace loads the unwinder; that must not happen inside a signal handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);
    struct sigaction action {};
    action.sa_sigaction = onStackSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return ::sigaction(stackSignal(), &action, nullptr) == 0;
  }();
  handlerInstalled.store(installed);
  return installed;
}

std::string threadStacksText() {
  const std::lock_guard<std::mutex> lock(oneDumpAtATime);
  const pid_t self = currentThreadId();
  const std::vector<pid_t> ids = threadIds();
  std::string text = "Quilmera hang dump: the stacks of the " + std::to_string(ids.size()) +
                     " threads of process " + std::to_string(::getpid()) + "\n";
  for (const pid_t id : ids) {
    text += "\nthread " + std::to_string(id) + " \"" + threadName(id) + "\"";
    std::vector<void*> frames;
    if (id == self) {
      text += " (the watchdog, writing this dump)";
      frames.resize(kMaxFrames);
      frames.resize(size_t(::backtrace(frames.data(), kMaxFrames)));
    } else if (handlerInstalled.load()) {
      frames = askForFrames(id);
      if (frames.empty()) text += " (did not answer)";
    } else {
      text += " (not asked: no handler)";
    }
    text += "\n";
    for (size_t i = 0; i < frames.size(); ++i) text += frameLine(int(i), frames[i]) + "\n";
  }
  return text;
}

int writeThreadStacks(int fd) {
  const std::string text = threadStacksText();
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    written += size_t(n);
  }
  return 0;
}

}  // namespace qlm::host
