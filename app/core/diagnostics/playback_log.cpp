#include "core/diagnostics/playback_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <ctime>
#include <memory>
#include <mutex>

#include "core/utils/log_text.h"

namespace qlm {

namespace {

struct LogState {
  QString path;
  PlaybackLog::Clock clock;
  qint64 minute = -1;
  int count = 0;
};

std::mutex logMutex;
std::unique_ptr<LogState> state;  // set once `start` succeeded

std::chrono::system_clock::time_point now(const LogState& s) {
  return s.clock ? s.clock() : std::chrono::system_clock::now();
}

bool rotateIfLarge(const QString& logPath, const QString& oldPath) {
  const QFileInfo log(logPath);
  if (!log.exists() || log.size() <= PlaybackLog::rotateAboveBytes) return true;
  if (QFile::exists(oldPath) && !QFile::remove(oldPath)) return false;
  return QFile::rename(logPath, oldPath);
}

}  // namespace

void PlaybackLog::start(const QString& logsDir, Clock clock) {
  std::lock_guard lock(logMutex);
  state.reset();
  if (logsDir.isEmpty() || !QDir().mkpath(logsDir)) return;
  const QDir dir(logsDir);
  if (!rotateIfLarge(dir.filePath("player.log"), dir.filePath("player.old.log"))) return;
  state = std::make_unique<LogState>(LogState{dir.filePath("player.log"), std::move(clock)});
}

void PlaybackLog::stop() {
  std::lock_guard lock(logMutex);
  state.reset();
}

void PlaybackLog::note(const QString& text) {
  std::lock_guard lock(logMutex);
  if (!state) return;
  const auto at = now(*state);
  const qint64 minute = std::chrono::floor<std::chrono::minutes>(at.time_since_epoch()).count();
  if (minute != state->minute) {
    state->minute = minute;
    state->count = 0;
  }
  ++state->count;
  if (state->count > linesPerMinute + 1) return;
  const QString message = state->count > linesPerMinute ? QStringLiteral("(more lines this minute left out)")
                                                        : escapedForLog(text);
  QFile file(state->path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write((timestamp(at) + QStringLiteral("  ") + message + QLatin1Char('\n')).toUtf8());
}

QString PlaybackLog::timestamp(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  const auto seconds = floor<std::chrono::seconds>(at);
  const auto micros = duration_cast<microseconds>(at - seconds).count();
  const std::time_t t = system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
  QString text =
      QString::fromLatin1(buffer) + QStringLiteral(".%1").arg(micros / 1000, 3, 10, QLatin1Char('0'));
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
