#pragma once
// MpvEngine: one libmpv player behind a Qt-typed facade. It owns its mpv handle (all libmpv details
// stay in the .cpp), observes pause, idle, end of file, position, duration and the audio devices, and
// reports their changes as signals on the UI thread: libmpv wakes us on its own thread, we repost one
// queued drain per burst, and each drain emits at most one signal per value. Requests that the caller
// waits for (property changes, commands) are sent asynchronously and awaited as tasks, so the UI
// thread never blocks on the engine. Failures are AudioEngineError with libmpv's error code.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "core/audio/micros.h"
#include "core/utils/task.h"

namespace qlm {

class AudioEngineError : public std::runtime_error {
 public:
  AudioEngineError(const QString& what, int code) : std::runtime_error(what.toStdString()), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

struct AudioDevice {
  QString name;
  QString description;
};

using EngineOptions = QList<QPair<QString, QString>>;

/// libmpv parses numbers with the C locale; call on the UI thread before the first engine exists.
void useAudioEngineLocale();

class MpvEngine : public QObject {
  Q_OBJECT
 public:
  /// Creates and initialises an engine with `options` (libmpv options, in order) and log messages at
  /// `logLevel`. Throws AudioEngineError when libmpv refuses an option or cannot start.
  explicit MpvEngine(const EngineOptions& options, const QString& logLevel = QStringLiteral("warn"));
  /// Destroys the handle at once (blocking) unless shutdown() already handed it to a worker.
  ~MpvEngine() override;
  MpvEngine(const MpvEngine&) = delete;
  MpvEngine& operator=(const MpvEngine&) = delete;

  /// Sets a property to a text value; completes when libmpv has applied it.
  Task<void> setProperty(const QString& name, const QString& value);
  /// Sets a property without waiting; a failure is only logged by libmpv.
  void setPropertyLater(const QString& name, const QString& value);
  /// Pauses or resumes; the engine remembers which one was asked for last.
  Task<void> setPaused(bool paused);
  /// Runs a libmpv command ("loadfile", "seek", "stop", ...); completes when libmpv has run it.
  /// libmpv runs commands and property changes in the order they were sent. A "loadfile" that
  /// replaces the playlist and a "stop" end hasStartedFile at once.
  Task<void> command(const QStringList& args);
  /// Sends a command without waiting; a failure is only logged by libmpv.
  void commandLater(const QStringList& args);
  /// Reads a property as text now; empty when it has no value.
  QString propertyText(const QString& name) const;
  /// Stops observing and destroys the handle on a worker thread; later requests fail.
  Task<void> shutdown();

  /// Playing means: not paused, and the file the engine was asked for (or went on to) has started,
  /// is heard (its position has moved on after its start, or libmpv went on to it from a file that
  /// was heard) and is not at its end. A file that is still opening, or that failed to open or to
  /// sound, is not playing; while libmpv moves on by itself to the next file, the one that played
  /// out still counts.
  bool isPlaying() const;
  /// Asked to play, its file started but not heard yet: it will show as playing in a moment, unless
  /// its output refuses it or nothing of it decodes.
  bool isStartingToPlay() const;
  /// libmpv is moving on by itself from a file that played to its end to the next entry of its
  /// playlist: from that file's end until the next one has started (advancedTo) or has failed
  /// (advanceFailed). Log messages of that time concern the next entry; the position and duration
  /// of that time are told once it has started.
  bool isAdvancing() const;
  /// The file of the last load that replaced the playlist, or the one libmpv went on to, has been
  /// opened and decoded, so that what follows it in the playlist can only come after it has
  /// played. False while a load is under way and for a file that could not be opened or decoded.
  bool hasStartedFile() const;
  /// The file of the last replacing load, or the one libmpv went on to, could not be opened or
  /// decoded, or failed once started (its audio output refused it, or libmpv ended it having played
  /// nothing of it). libmpv then goes on to the next entry of its playlist, if there is one.
  bool hasFailedFile() const;
  /// Whether the pause was asked for last (the engine starts paused), whatever plays now.
  bool wantsPause() const;
  Micros position() const;
  Micros duration() const;
  bool isShutDown() const;

 signals:
  void playingChanged(bool playing);
  void positionChanged(qlm::Micros position);
  void durationChanged(qlm::Micros duration);
  /// The loaded file has played out: its end was decoded and the audio output has played the
  /// last of it (libmpv then pauses by itself, which "keep-open" makes observable). Reported once
  /// per loaded file, and not while the pause was asked for. A file that came to its end with
  /// decoder errors and was never heard did not play: it fails instead (hasFailedFile,
  /// fileSettled, loadFailed).
  void endReached();
  /// libmpv moved on by itself from a file it played to its end to the next entry of its playlist
  /// (appended with "loadfile <path> append"), without a gap: `path` is the entry now loaded.
  /// Emitted before the new file's duration and position. Unless the pause was asked for, the new
  /// file plays, also when the entry came after libmpv had paused at the end of the last.
  void advancedTo(const QString& path);
  /// As advancedTo, but the next entry could not be opened or decoded (loadFailed follows);
  /// nothing plays.
  void advanceFailed();
  /// The file asked for, or the one libmpv went on to, has started (hasStartedFile) or has failed
  /// (hasFailedFile).
  void fileSettled();
  /// A file could not be opened or played; `error` is libmpv's text.
  void loadFailed(const QString& error);
  /// The wanted file failed and libmpv's log told no error of it: its reader found nothing to
  /// decode (at its end, or as libmpv left it for the next entry). This is the only report of that
  /// failure.
  void failedUntold(const QString& error);
  void audioDeviceChanged(const QString& name, const QString& description);
  void audioDevicesChanged(const QList<qlm::AudioDevice>& devices);
  /// libmpv's log. libmpv hands out log lines after the events that came with them, so the
  /// lines of a drain follow its advancedTo or advanceFailed: a failure to open the next file is
  /// told once the engine has moved on to it. `aboutFileLeft`: a decoder's line about a file that
  /// is no longer the wanted one (libmpv went on from it, or a load replaced it).
  void logMessage(const QString& prefix, const QString& level, const QString& text, bool aboutFileLeft);

 private:
  struct Private;
  void observeFileState();
  void drainEvents();
  bool decodedNothing() const;
  std::unique_ptr<Private> d;
};

}  // namespace qlm
