#pragma once
// Folds the lines that an engine repeats. A damaged file makes libmpv write the same few errors for
// every frame ("invalid residual", "decode_frame() failed", in turns), a hundred lines in a few
// milliseconds: a line equal to one of the last few distinct lines written is only counted, and
// the count is written as one line ("<line> ... repeated 97 times") before the next line that the
// log writes, so the log keeps what happened, in order, in a few lines.
//
// Not thread-safe: its owner locks.

#include <QString>
#include <functional>
#include <vector>

namespace qlm {

class RepeatedLines {
 public:
  /// How many distinct recent lines a repeat is looked for among: enough for the few errors that
  /// one damaged frame gives.
  static constexpr int kRemembered = 8;

  /// True when `text` repeats a remembered line: it is counted and must not be written.
  bool fold(const QString& text);
  /// Remembers a line that was written, forgetting the one seen least recently beyond kRemembered.
  void remember(const QString& text);
  /// Hands the summary of each line counted since its last summary to `write`, in the order the
  /// lines were first written; a summary that `write` refuses (false) stays counted for later.
  void takeSummaries(const std::function<bool(const QString&)>& write);

  /// The line written for `count` repeats of `text`: the line itself once more for a single one.
  static QString summary(const QString& text, int count);

 private:
  struct Seen {
    QString text;
    int repeats = 0;
    quint64 lastSeen = 0;
  };
  std::vector<Seen> seen_;  // in the order first written
  quint64 tick_ = 0;
};

}  // namespace qlm
