#pragma once
// The playback log: a small plain-text diagnostic log of what the audio engines do (engine creation,
// opened files, crossfades, play and pause, engine warnings, the start line, duration measuring).
// It lives in "player.log" in the logs folder; a file above 1 MiB is moved to "player.old.log" when
// the log starts. Control characters in a message are written as escapes (escapedForLog), so a
// file name or an engine message cannot start a line of its own. Writing is best effort: nothing
// here ever fails its caller, and at most 120 lines of one clock minute carry messages, followed
// by one marker line.
//
// One log per process, started once by start-up. Calls may come from any thread; lines reach the
// file in call order, each one on disk before `note` returns.

#include <QString>
#include <chrono>
#include <functional>

namespace qlm {

class PlaybackLog {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr qint64 rotateAboveBytes = 1024 * 1024;
  static constexpr int linesPerMinute = 120;

  /// Prepares "player.log" in `logsDir` (created when missing, rotated when above 1 MiB) and makes
  /// `note` effective. Any failure leaves the log off. `clock` (may be empty: the system clock)
  /// stamps the lines and drives the per-minute limit.
  static void start(const QString& logsDir, Clock clock = {});
  /// Turns the log off again; the process itself never does this (tests do).
  static void stop();
  /// Appends one line when the log was started; does nothing otherwise.
  static void note(const QString& text);
  /// The start line: "app <version>+<build> started on linux <distribution>".
  static QString startLine();
  /// Notes the start line.
  static void noteStart();

  /// "yyyy-MM-ddTHH:mm:ss.mmm" in local time, with three more digits when the microseconds are not 0.
  static QString timestamp(std::chrono::system_clock::time_point at);
};

}  // namespace qlm
