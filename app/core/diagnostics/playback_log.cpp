/*
 * Turns messages from the player and from the engine into stamped lines appended to one file, with
 * the shared state behind one mutex. A note builds a Lines object under the lock: held repeat
 * counts go in first, then the new message as far as its budget allows, and the buffer is appended
 * in one write. A null state means that the log is off, so notes made before start or after stop
 * do nothing.
 */
#include "core/diagnostics/playback_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <ctime>
#include <memory>
#include <mutex>

#include "core/diagnostics/minute_budget.h"
#include "core/diagnostics/repeated_lines.h"
#include "core/utils/log_text.h"

namespace qlm {

namespace {

struct LogState {
  QString path;
  PlaybackLog::Clock clock;
  MinuteBudget ownLines{PlaybackLog::linesPerMinute};
  MinuteBudget engineLines{PlaybackLog::engineLinesPerMinute};
  RepeatedLines engineRepeats;
};

constexpr QLatin1String kOwnLinesLeftOut("(more lines this minute left out)");
constexpr QLatin1String kEngineLinesLeftOut("(more engine lines this minute left out)");

std::mutex logMutex;
std::unique_ptr<LogState> state;  // set once `start` succeeded

std::chrono::system_clock::time_point now(const LogState& s) {
  return s.clock ? s.clock() : std::chrono::system_clock::now();
}

// The lines of one call, stamped alike and appended together.
class Lines {
 public:
  // One instant yields both the stamp and the budget's minute. The floor counts whole minutes: 125
  // seconds after the epoch is minute 2.
  Lines(LogState& s, std::chrono::system_clock::time_point at)
      : stamp_(PlaybackLog::timestamp(at) + QStringLiteral("  ")),
        minute_(std::chrono::floor<std::chrono::minutes>(at.time_since_epoch()).count()),
        state_(s) {}

  /// Adds `message` as far as `budget` lets it; false when it wrote nothing of it.
  bool add(MinuteBudget& budget, const QString& message, QLatin1String marker) {
    switch (budget.take(minute_)) {
      case MinuteBudget::Verdict::write:
        append(message);
        return true;
      case MinuteBudget::Verdict::marker:
        append(marker);
        return false;
      case MinuteBudget::Verdict::drop:
        return false;
    }
    return false;
  }
  /// The counts of the engine's repeated lines, before any line that comes after them.
  void addEngineRepeats() {
    // The result tells takeSummaries whether the summary itself was written; a refused one, even
    // when the marker went out in its place, keeps its count for a later call.
    state_.engineRepeats.takeSummaries(
        [this](const QString& summary) { return add(state_.engineLines, summary, kEngineLinesLeftOut); });
  }
  /// Appends the lines to the file; a failure loses them only.
  void write() const {
    if (bytes_.isEmpty()) return;
    QFile file(state_.path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(bytes_);
  }

 private:
  void append(const QString& message) { bytes_ += (stamp_ + message + QLatin1Char('\n')).toUtf8(); }

  QString stamp_;
  qint64 minute_;
  LogState& state_;
  QByteArray bytes_;
};

// False keeps start from turning the log on. A file of exactly the limit is not moved yet.
bool rotateIfLarge(const QString& logPath, const QString& oldPath) {
  const QFileInfo log(logPath);
  if (!log.exists() || log.size() <= PlaybackLog::rotateAboveBytes) return true;
  // QFile::rename does not overwrite an existing file, so the previous old log has to go first.
  if (QFile::exists(oldPath) && !QFile::remove(oldPath)) return false;
  return QFile::rename(logPath, oldPath);
}

}  // namespace

void PlaybackLog::start(const QString& logsDir, Clock clock) {
  std::lock_guard lock(logMutex);
  // Dropped before any check, so a failed restart leaves the log off instead of running on with
  // the earlier file.
  state.reset();
  if (logsDir.isEmpty() || !QDir().mkpath(logsDir)) return;
  const QDir dir(logsDir);
  if (!rotateIfLarge(dir.filePath("player.log"), dir.filePath("player.old.log"))) return;
  state = std::make_unique<LogState>();
  state->path = dir.filePath("player.log");
  state->clock = std::move(clock);
}

void PlaybackLog::stop() {
  std::lock_guard lock(logMutex);
  if (!state) return;
  Lines lines(*state, now(*state));
  lines.addEngineRepeats();
  lines.write();
  state.reset();
}

void PlaybackLog::note(const QString& text) {
  std::lock_guard lock(logMutex);
  if (!state) return;
  Lines lines(*state, now(*state));
  lines.addEngineRepeats();
  lines.add(state->ownLines, escapedForLog(text), kOwnLinesLeftOut);
  lines.write();
}

void PlaybackLog::noteEngine(const QString& text) {
  std::lock_guard lock(logMutex);
  if (!state) return;
  const QString message = escapedForLog(text);
  // A folded repeat writes nothing and costs no budget here; its count waits for the next call
  // that builds lines.
  if (state->engineRepeats.fold(message)) return;
  Lines lines(*state, now(*state));
  lines.addEngineRepeats();
  // Only a message that was written is remembered; otherwise its repeats would be folded into a
  // line that the file does not contain.
  if (lines.add(state->engineLines, message, kEngineLinesLeftOut)) state->engineRepeats.remember(message);
  lines.write();
}

QString PlaybackLog::timestamp(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  const auto seconds = floor<std::chrono::seconds>(at);
  // The floor above rounds toward the past, so this lies between 0 and 999999 even for times
  // before 1970.
  const auto micros = duration_cast<microseconds>(at - seconds).count();
  const std::time_t t = system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
  QString text =
      QString::fromLatin1(buffer) + QStringLiteral(".%1").arg(micros / 1000, 3, 10, QLatin1Char('0'));
  // 5000 microseconds have already given ".005"; 5042 add "042" to make ".005042".
  if (micros % 1000 != 0) text += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
  return text;
}

QString PlaybackLog::startLine() {
  const QString version = QStringLiteral(QLM_VERSION);
  const QString build = QStringLiteral(QLM_BUILD_NUMBER);
  const QString v =
      version.isEmpty() || build.isEmpty() ? QStringLiteral("?") : version + QLatin1Char('+') + build;
  return QStringLiteral("app ") + v + QStringLiteral(" started on linux ") + QSysInfo::prettyProductName();
}

void PlaybackLog::noteStart() { note(startLine()); }

}  // namespace qlm
