/*
 * Builds a text dump of the call stacks of the process's threads and can write it to a file
 * descriptor. A thread's stack is taken by the thread itself: the dumping thread fills one slot
 * per other thread, sends each a signal, and the handler stores its return addresses in the
 * matching slot. The dumper waits until a shared deadline, withdraws unanswered questions and only
 * then turns addresses into module offsets and symbol names, outside the handler.
 * installThreadStackHandler() has to succeed first; otherwise the other threads are listed without
 * frames. One mutex lets a single dump at a time use the slots.
 */
#include "host/thread_stacks.h"

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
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

// A fixed size lets the handler work with plain arrays, on its stack and in the slot, without
// allocating.
constexpr int kMaxFrames = 64;
// Threads beyond this many are listed without frames.
constexpr size_t kMaxAsked = 512;

// A function because SIGRTMIN is not a compile-time constant in glibc, which keeps some real-time
// signals for itself.
int stackSignal() { return SIGRTMIN + 7; }

pid_t currentThreadId() { return pid_t(::syscall(SYS_gettid)); }

// One question to one thread. `state` holds the question's ticket and its phase together, so that
// a handler that runs late, after its question was given up and the slot asked again, can never
// claim the new question: its compare-and-swap names the old ticket. The handler takes its frames
// first and only then claims the slot.
enum Phase : std::uint64_t { idle, requested, writing, answered };
// The low two bits hold the phase: ticket 5 is 5 * 4 + 1 = 21 when requested and 23 once answered.
constexpr std::uint64_t withPhase(std::uint64_t ticket, Phase phase) { return ticket << 2 | phase; }
constexpr Phase phaseOf(std::uint64_t state) { return Phase(state & 3); }

// The frames and count are not atomic. The handler writes them only in the writing phase, and the
// asker reads them only after seeing answered, so the changes of state order the accesses.
struct Slot {
  std::atomic<pid_t> target{0};
  std::atomic<std::uint64_t> state{idle};
  void* frames[kMaxFrames];
  int count = 0;
};
Slot slots[kMaxAsked];
std::atomic<size_t> slotsInUse{0};
std::uint64_t lastTicket = 0;  // under oneDumpAtATime
std::mutex oneDumpAtATime;
// Without the handler, the signal's default action would end the process.
std::atomic<bool> handlerInstalled{false};

extern "C" void onStackSignal(int, siginfo_t*, void*) {
  // The signal may land between a failed call and the interrupted code's look at errno, so the
  // value is put back at the end.
  const int savedErrno = errno;
  const pid_t self = currentThreadId();
  const size_t inUse = slotsInUse.load();
  for (size_t i = 0; i < inUse; ++i) {
    Slot& slot = slots[i];
    std::uint64_t question = slot.state.load();
    if (phaseOf(question) != requested || slot.target.load() != self) continue;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    // This fails when the asker has withdrawn the question meanwhile; the frames then stay in the
    // local array and are dropped.
    if (slot.state.compare_exchange_strong(question, (question & ~std::uint64_t(3)) | writing)) {
      std::memcpy(slot.frames, frames, sizeof(void*) * size_t(count));
      slot.count = count;
      slot.state.store((question & ~std::uint64_t(3)) | answered);
    }
    break;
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
    // The entries "." and ".." parse to 0 and are left out.
    if (id > 0 && end && *end == '\0') ids.push_back(pid_t(id));
  }
  return ids;
}

std::string threadName(pid_t id) {
  std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
  std::string name;
  // A thread that has ended since it was listed has no file to read, and its name stays empty.
  std::getline(comm, name);
  return name;
}

// What one thread answered: its frames, or why there are none.
struct Answer {
  std::vector<void*> frames;
  // Null when the thread was asked and answered; otherwise a string literal, so nothing has to be
  // freed.
  const char* missing = nullptr;
};

// Asks every thread of `ids` at once and waits for the answers until the one deadline passes.
// Caller holds oneDumpAtATime.
std::vector<Answer> askForFrames(const std::vector<pid_t>& ids, const MonotonicClock& clock,
                                 std::uint64_t answerWithinMs) {
  std::vector<Answer> answers(ids.size());
  const size_t asked = std::min(ids.size(), kMaxAsked);
  for (size_t i = asked; i < ids.size(); ++i) answers[i].missing = "not asked: too many threads";
  std::vector<std::uint64_t> tickets(asked);
  for (size_t i = 0; i < asked; ++i) {
    slots[i].target.store(ids[i]);
    slots[i].count = 0;
    tickets[i] = ++lastTicket;
    slots[i].state.store(withPhase(tickets[i], requested));
  }
  // The slots are filled before their number is published, and both happen before the first
  // signal, so a handler finds its question ready.
  slotsInUse.store(asked);
  for (size_t i = 0; i < asked; ++i) {
    if (::syscall(SYS_tgkill, ::getpid(), ids[i], stackSignal()) != 0) {
      // Back to idle, or the wait below would last until the deadline for a thread that got no
      // signal.
      slots[i].state.store(withPhase(tickets[i], idle));
      answers[i].missing = "gone";
    }
  }
  const auto waiting = [&] {
    for (size_t i = 0; i < asked; ++i)
      if (const Phase phase = phaseOf(slots[i].state.load()); phase == requested || phase == writing)
        return true;
    return false;
  };
  // The limit covers all threads together: with 1000 ms, ten silent threads cost about one second,
  // not ten.
  const std::uint64_t deadline = clock() + answerWithinMs;
  while (waiting() && clock() < deadline) std::this_thread::sleep_for(std::chrono::microseconds(200));

  for (size_t i = 0; i < asked; ++i) {
    std::uint64_t question = withPhase(tickets[i], requested);
    // Settles the race with a late handler: either the question is withdrawn here and the
    // handler's own exchange fails, or the handler has claimed the slot and its answer is
    // collected below.
    if (slots[i].state.compare_exchange_strong(question, withPhase(tickets[i], idle))) {
      answers[i].missing = "did not answer";
      continue;
    }
    // A handler writing right now finishes at once.
    while (phaseOf(slots[i].state.load()) == writing) std::this_thread::yield();
    if (phaseOf(slots[i].state.load()) == answered)
      answers[i].frames.assign(slots[i].frames, slots[i].frames + slots[i].count);
    slots[i].target.store(0);
    slots[i].state.store(withPhase(tickets[i], idle));
  }
  slotsInUse.store(0);
  return answers;
}

std::string demangled(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                              std::free);
  // Names that are not mangled C++, such as those of C functions, give a non-zero status and are
  // returned as they stand.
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
  // The offset from the module's load address stays the same from run to run, while the absolute
  // address changes with where the module is loaded.
  line += std::string(module ? module + 1 : info.dli_fname) + "+" +
          hexOffset(size_t(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
  if (info.dli_sname && info.dli_saddr) {
    line += "  " + demangled(info.dli_sname) + "+" +
            hexOffset(size_t(static_cast<char*>(address) - static_cast<char*>(info.dli_saddr)));
  }
  return line;
}

}  // namespace

// The static initializer registers the handler once; later calls return that first result, even a
// failure. SA_RESTART lets many system calls that the signal interrupts resume instead of failing
// with EINTR.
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

std::string threadStacksText(const MonotonicClock& clock, std::uint64_t answerWithinMs) {
  const std::lock_guard<std::mutex> lock(oneDumpAtATime);
  const pid_t self = currentThreadId();
  const std::vector<pid_t> ids = threadIds();
  std::vector<pid_t> others;
  for (const pid_t id : ids)
    if (id != self) others.push_back(id);
  std::vector<Answer> answers;
  if (handlerInstalled.load()) {
    answers = askForFrames(others, clock, answerWithinMs);
  } else {
    answers.assign(others.size(), Answer{{}, "not asked: no handler"});
  }

  std::string text = "Quilmera hang dump: the stacks of the " + std::to_string(ids.size()) +
                     " threads of process " + std::to_string(::getpid()) + "\n";
  // Answers exist only for the other threads, in the order of ids. With ids 10, 11, 12 and 11
  // dumping, answers[0] belongs to 10 and answers[1] to 12, so the index moves only for those.
  size_t next = 0;
  for (const pid_t id : ids) {
    text += "\nthread " + std::to_string(id) + " \"" + threadName(id) + "\"";
    Answer answer;
    if (id == self) {
      text += " (the watchdog, writing this dump)";
      answer.frames.resize(kMaxFrames);
      answer.frames.resize(size_t(::backtrace(answer.frames.data(), kMaxFrames)));
    } else {
      answer = std::move(answers[next++]);
      if (answer.missing) text += std::string(" (") + answer.missing + ")";
    }
    text += "\n";
    for (size_t i = 0; i < answer.frames.size(); ++i) text += frameLine(int(i), answer.frames[i]) + "\n";
  }
  return text;
}

// Returns 0 or an errno value. The whole text is built before the first write, and the descriptor
// stays open for the caller.
int writeThreadStacks(int fd, std::uint64_t answerWithinMs) {
  const std::string text = threadStacksText(monotonicMs, answerWithinMs);
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that accepts no bytes sets no errno, so it is reported as EIO rather than repeated
    // forever.
    if (n <= 0) return n < 0 ? errno : EIO;
    written += size_t(n);
  }
  return 0;
}

}  // namespace qlm::host
