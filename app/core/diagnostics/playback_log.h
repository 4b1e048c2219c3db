#pragma once
// The playback log: a small plain-text diagnostic log of what the audio engines do (engine creation,
// opened files, crossfades, play and pause, engine warnings, the start line, duration measuring).
// It lives in "player.log" in the logs folder; a file above 1 MiB is moved to "player.old.log" when
// the log starts. Control characters in a message are written as escapes (escapedForLog), so a
// file name or an engine message cannot start a line of its own. Writing is best effort: nothing
// here ever fails its caller, and at most 120 lines of one clock minute carry messages, followed
// by one marker line.
//
// The engine's own log lines (libmpv's messages, `noteEngine`) have a budget of their own, so a
// burst of them (a damaged file gives a hundred errors in 20 ms) never leaves out the player's own
// lines that tell what it did about it; and a line that repeats one of the engine's recent lines is
// counted and written once as "<line> ... repeated <n> times" before the next line of the log.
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
  static constexpr int engineLinesPerMinute = 60;

  /// Prepares "player.log" in `logsDir` (created when missing, rotated when above 1 MiB) and makes
  /// `note` effective. Any failure leaves the log off. `clock` (may be empty: the system clock)
  /// stamps the lines and drives the per-minute limit.
  static void start(const QString& logsDir, Clock clock = {});
  /// Writes the counts of repeated engine lines still held and turns the log off again; the process
  /// itself never does this (tests do).
  static void stop();
  /// Appends one line of the player's own when the log was started; does nothing otherwise.
  static void note(const QString& text);
  /// Appends one line of the engine's log (a libmpv message), folded with its repeats, within the
  /// engine's budget; does nothing before `start`.
  static void noteEngine(const QString& text);
  /// The start line: "app <version>+<build> started on linux <distribution>".
  static QString startLine();
  /// Notes the start line.
  static void noteStart();

  /// "yyyy-MM-ddTHH:mm:ss.mmm" in local time, with three more digits when the microseconds are not 0.
  static QString timestamp(std::chrono::system_clock::time_point at);
};

}  // namespace qlm
