#include "core/audio/lib/mpv_engine.h"
#include "core/utils/lifetime.h"
#include "core/utils/task.h"

#include <mpv/client.h>

#include <QCoroFuture>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>
#include <atomic>
#include <clocale>
#include <coroutine>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace qlm {
namespace {

// The state of one asynchronous request until libmpv answers it.
struct Reply {
  bool done = false;
  int error = 0;
  std::coroutine_handle<> waiter;
};

struct ReplyAwaiter {
  std::shared_ptr<Reply> reply;
  bool await_ready() const noexcept { return reply->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { reply->waiter = h; }
  int await_resume() const noexcept { return reply->error; }
};

// A command's words as libmpv takes them: UTF-8 texts and a null-terminated list of pointers.
struct CommandWords {
  explicit CommandWords(const QStringList& args) {
    for (const auto& a : args) utf8.push_back(a.toUtf8());
    for (const auto& a : utf8) argv.push_back(a.constData());
    argv.push_back(nullptr);
  }
  std::vector<QByteArray> utf8;
  std::vector<const char*> argv;
};

struct LogLine {
  QString prefix, level, text;
  // The playlist entry the line is about, as the log's track listings tell it.
  std::int64_t entry = 0;
};

const QString kNothingDecoded = QStringLiteral("no audio could be decoded");
// How far a file must have played before its decoder's first error to count as heard: more than
// the stray frame or two that a decoder takes among random bytes ever moves the position.
constexpr Micros kHeardBeforeDamage{250'000};

Micros secondsToMicros(double s) { return Micros{static_cast<qint64>(s * 1e6)}; }

// libmpv's log level of a level name, as mpv_request_log_messages takes them; "warn" when unknown.
int logLevelOf(const QString& name) {
  static const QHash<QString, int> levels{{"no", MPV_LOG_LEVEL_NONE},     {"fatal", MPV_LOG_LEVEL_FATAL},
                                          {"error", MPV_LOG_LEVEL_ERROR}, {"warn", MPV_LOG_LEVEL_WARN},
                                          {"info", MPV_LOG_LEVEL_INFO},   {"v", MPV_LOG_LEVEL_V},
                                          {"debug", MPV_LOG_LEVEL_DEBUG}, {"trace", MPV_LOG_LEVEL_TRACE}};
  return levels.value(name, MPV_LOG_LEVEL_WARN);
}

// The line in which libmpv lists the audio track it picked for a file, as the file is loaded: what
// its decoder logs after it concerns that file.
bool listsChosenAudio(const mpv_event_log_message& m) {
  return m.log_level == MPV_LOG_LEVEL_INFO && !std::strcmp(m.prefix, "cplayer") &&
         QByteArray(m.text).trimmed().startsWith("(+) Audio ");
}

// Commands after which the engine plays another file, or none: a "loadfile" that replaces the
// playlist (the default mode) and "stop".
bool replacesPlaylist(const QStringList& args) {
  const QString name = args.value(0);
  if (name == QLatin1String("stop")) return true;
  return name == QLatin1String("loadfile") && (args.size() < 3 || args[2] == QLatin1String("replace"));
}

// The playlist entry that a "loadfile" made, from its reply; 0 when it tells none.
std::int64_t entryOf(const mpv_node& result) {
  if (result.format != MPV_FORMAT_NODE_MAP) return 0;
  for (int i = 0; i < result.u.list->num; ++i)
    if (!std::strcmp(result.u.list->keys[i], "playlist_entry_id") &&
        result.u.list->values[i].format == MPV_FORMAT_INT64)
      return result.u.list->values[i].u.int64;
  return 0;
}

QList<AudioDevice> devicesOf(const mpv_node& list) {
  QList<AudioDevice> devices;
  if (list.format != MPV_FORMAT_NODE_ARRAY) return devices;
  for (int i = 0; i < list.u.list->num; ++i) {
    const mpv_node& entry = list.u.list->values[i];
    if (entry.format != MPV_FORMAT_NODE_MAP) continue;
    AudioDevice device;
    for (int k = 0; k < entry.u.list->num; ++k) {
      const mpv_node& v = entry.u.list->values[k];
      if (v.format != MPV_FORMAT_STRING) continue;
      const char* key = entry.u.list->keys[k];
      if (!std::strcmp(key, "name")) device.name = QString::fromUtf8(v.u.string);
      if (!std::strcmp(key, "description")) device.description = QString::fromUtf8(v.u.string);
    }
    devices.append(device);
  }
  return devices;
}

}  // namespace

void useAudioEngineLocale() { std::setlocale(LC_NUMERIC, "C"); }

struct MpvEngine::Private {
  mpv_handle* handle = nullptr;
  std::atomic<bool> wakePending{false};
  std::uint64_t nextReplyId = 1;
  std::unordered_map<std::uint64_t, std::shared_ptr<Reply>> replies;
  // Lives as long as the engine: replies resumed after it was destroyed see it gone.
  Lifetime lifetime;
  bool paused = true, idle = true, eof = false;
  // The pause last asked for (the engine starts paused), and whether the file's end was reported.
  bool pauseWanted = true, endReported = false;
  // The last file ended at its end of file: a file started next is libmpv's own move to its next
  // playlist entry, unless it is the one a load of ours asked for.
  bool endedAtEof = false;
  // libmpv started its next playlist entry by itself; until that file has started or failed.
  bool advancing = false;
  // Which file is which, by libmpv's playlist entry ids: the one we want played (our last
  // replacing load's, or the one libmpv went on to), the one libmpv opened last, and the last one
  // that got as far as playing. Replacing commands sent and not yet answered leave the wanted
  // one unknown.
  std::int64_t wantedEntry = 0, currentEntry = 0, startedEntry = 0, failedEntry = 0;
  // Whether the started file is heard: libmpv starts a file before its audio output takes any of
  // it, and a file whose output cannot be opened, or whose frames do not decode, starts and then
  // fails or ends without a sound. A file is heard once its position has moved on after its start,
  // or when libmpv went on to it from a file that was heard.
  std::int64_t heardEntry = 0, advancedEntry = 0;
  std::optional<Micros> firstPositionAfterStart;
  // How far each file's position got, and its length as libmpv told it while it was the current
  // file. A file reached without a gap has its position move below 0 while the end of the one
  // before it still sounds: only past 0 does the file itself sound. `beforeDamage` is how far it
  // had got when its decoder's first error was read: a file damaged only in its later part played
  // its first part whole.
  struct Reach {
    Micros furthest{0}, length{0};
    std::optional<Micros> beforeDamage;
  };
  std::unordered_map<std::int64_t, Reach> reached;
  // The decoder's errors of each file: a file that ends with them and was never heard did not play.
  // libmpv hands out its log after its events, under load only once all events of a look are
  // taken, when the next file may have started and failed too: the log itself tells which file its
  // lines are about, by the audio track it lists for each file after telling it started and before
  // telling it loaded. The files told loaded whose listing is not read yet wait in `unlisted`; a
  // listing read while none waits is the started file's, not yet told loaded. `loggingEntry` is the
  // file whose listing came last.
  std::unordered_map<std::int64_t, int> decodeErrors;
  std::deque<std::int64_t> unlisted;
  std::int64_t loggingEntry = 0;
  // The lines at or above this level are told to listeners; the engine asks libmpv for "info" at
  // least, for the track listings.
  int toldLogLevel = MPV_LOG_LEVEL_WARN;
  // Every error libmpv logged since the current file started: a failure after none is told by us.
  int loggedErrors = 0;
  int replacingUnanswered = 0;
  std::unordered_set<std::uint64_t> replacingReplies;
  // "eof-reached" and "pause" are observed anew for every loaded file under a new id, so that their
  // first report tells the new file's state even when libmpv folded a quick change away.
  std::uint64_t fileObservation = 1;
  Micros position{0}, duration{0};
  // What listeners were told last: while libmpv moves on, the next file's values wait. The playing
  // flag also changes outside a drain (a load of ours ends it at once); the next drain tells it.
  Micros reportedPosition{0}, reportedDuration{0};
  bool reportedPlaying = false;
  QString device;
  QList<AudioDevice> devices;

  // The requests below are plain functions: the coroutines only await their replies.
  std::shared_ptr<Reply> sendProperty(const QString& name, const QString& value) {
    auto reply = std::make_shared<Reply>();
    const std::uint64_t id = nextReplyId++;
    replies.emplace(id, reply);
    QByteArray text = value.toUtf8();
    char* data = text.data();
    int r = handle ? mpv_set_property_async(handle, id, name.toUtf8().constData(), MPV_FORMAT_STRING, &data)
                   : MPV_ERROR_UNINITIALIZED;
    if (r < 0) complete(id, r);
    return reply;
  }
  std::shared_ptr<Reply> sendCommand(const QStringList& args) {
    auto reply = std::make_shared<Reply>();
    const std::uint64_t id = nextReplyId++;
    replies.emplace(id, reply);
    if (replacesPlaylist(args)) {
      ++replacingUnanswered;
      replacingReplies.insert(id);
    }
    CommandWords words(args);
    int r = handle ? mpv_command_async(handle, id, words.argv.data()) : MPV_ERROR_UNINITIALIZED;
    if (r < 0) complete(id, r);
    return reply;
  }
  // A replacing command's answer tells which entry it made (none for "stop" or a failure): the
  // events after it, in libmpv's order, are about that file.
  void answerReplacing(std::uint64_t id, std::int64_t entry) {
    if (!replacingReplies.erase(id)) return;
    --replacingUnanswered;
    wantedEntry = entry;
    endedAtEof = advancing = false;
  }
  bool hasStartedFile() const {
    return replacingUnanswered == 0 && wantedEntry != 0 && startedEntry == wantedEntry &&
           failedEntry != wantedEntry;
  }
  bool isHeard() const { return heardEntry == wantedEntry || advancedEntry == wantedEntry; }
  // A position told after the current file's start: once one is past the file's beginning, or past
  // the first one told (a file may begin before 0), the file is heard.
  void notePosition() {
    if (startedEntry != currentEntry) return;
    Reach& reach = reached[currentEntry];
    reach.furthest = std::max(reach.furthest, position);
    if (heardEntry == currentEntry) return;
    if (position > Micros{0} || (firstPositionAfterStart && position > *firstPositionAfterStart))
      heardEntry = currentEntry;
    else if (!firstPositionAfterStart)
      firstPositionAfterStart = position;
  }
  // The wanted file came to its end unheard: whether it decoded anything decides if it failed.
  bool endedUnheard() const { return eof && currentEntry == wantedEntry && heardEntry != currentEntry; }
  // The wanted file ends toward the next entry: whether it played is judged once its decoder's
  // errors are all read.
  bool endsWanted(std::int64_t entry) const { return replacingUnanswered == 0 && entry == wantedEntry; }
  // A file whose decoder failed and that libmpv ended as played out did not play when its own
  // position got less far than a listen needs (1 s, or half a shorter file) and had not got past a
  // moment before its decoder's first error: what little its decoder took among its errors, a stray
  // frame or two, did not make it heard. A file cut short after it played for a while did play, and
  // so did one whose damage starts after a first part that played.
  bool endedUndecoded(std::int64_t entry) const {
    if (decodeErrorsOf(entry) == 0) return false;
    const auto it = reached.find(entry);
    const Reach reach = it == reached.end() ? Reach{} : it->second;
    const Micros needed =
        reach.length > Micros{0} ? std::min(Micros{1'000'000}, reach.length / 2) : Micros{1};
    return reach.furthest < needed && reach.beforeDamage.value_or(Micros{0}) < kHeardBeforeDamage;
  }
  // A decoder's line about a file other than the wanted one: libmpv went on from it, or a load of
  // ours replaced it. A decoder logs only once its file is listed, so its lines are charged to the
  // right file; a file that cannot be opened is listed never, and its lines are left alone.
  bool isAboutFileLeft(const LogLine& line) const {
    return line.prefix == QLatin1String("ad") && line.entry != 0 && wantedEntry != 0 &&
           line.entry != wantedEntry && replacingUnanswered == 0;
  }
  int decodeErrorsOf(std::int64_t entry) const {
    const auto it = decodeErrors.find(entry);
    return it == decodeErrors.end() ? 0 : it->second;
  }
  void noteLogLine(const mpv_event_log_message& m) {
    if (listsChosenAudio(m) && unlisted.empty()) {
      loggingEntry = currentEntry;
    } else if (listsChosenAudio(m)) {
      loggingEntry = unlisted.front();
      unlisted.pop_front();
    }
    if (m.log_level <= MPV_LOG_LEVEL_ERROR) {
      ++loggedErrors;
      if (!std::strcmp(m.prefix, "ad") && decodeErrors[loggingEntry]++ == 0) {
        Reach& reach = reached[loggingEntry];
        reach.beforeDamage = reach.furthest;
      }
    }
  }
  // Once a look at the events is over, every listing of a file told loaded has been read (one that
  // lists no audio track has none): a lost line of libmpv's never mixes up later files. Only the
  // errors of files still at hand are kept.
  void endLogLook() {
    unlisted.clear();
    const auto gone = [this](const auto& kv) {
      return kv.first != loggingEntry && kv.first != currentEntry && kv.first != wantedEntry;
    };
    std::erase_if(decodeErrors, gone);
    std::erase_if(reached, gone);
  }
  bool hasFailedFile() const {
    return replacingUnanswered == 0 && wantedEntry != 0 && failedEntry == wantedEntry;
  }
  bool isAdvancing() const { return advancing || (endedAtEof && replacingUnanswered == 0); }
  // libmpv runs the file wanted: no load of ours is unanswered, and libmpv is not on another entry.
  bool isWantedFile() const { return replacingUnanswered == 0 && currentEntry == wantedEntry; }
  // The position and duration are told only while they are the wanted file's: not while libmpv
  // moves on, nor while it runs another entry than the wanted one (the one after a file that failed
  // once it had started, until that is stopped).
  bool valuesAreWanted() const { return !isAdvancing() && (wantedEntry == 0 || currentEntry == wantedEntry); }
  void complete(std::uint64_t id, int error) {
    answerReplacing(id, 0);
    auto it = replies.find(id);
    if (it == replies.end()) return;
    auto reply = it->second;
    replies.erase(it);
    reply->done = true;
    reply->error = error;
    // Resume on a later turn: the waiter may destroy this engine, which must not happen mid-drain.
    // An engine destroyed meanwhile fails the request, so the waiter never touches it again.
    if (reply->waiter)
      QTimer::singleShot(0, [h = reply->waiter, reply, engine = lifetime.watch()] {
        if (engine.ended() && reply->error >= 0) reply->error = MPV_ERROR_UNINITIALIZED;
        h.resume();
      });
  }
  void failAllReplies() {
    std::vector<std::uint64_t> ids;
    for (const auto& [id, r] : replies) ids.push_back(id);
    for (auto id : ids) complete(id, MPV_ERROR_UNINITIALIZED);
  }
  mpv_handle* release() {
    mpv_handle* h = std::exchange(handle, nullptr);
    if (h) mpv_set_wakeup_callback(h, nullptr, nullptr);
    failAllReplies();
    return h;
  }
  QString deviceDescription() const {
    for (const auto& d : devices)
      if (d.name == device) return d.description;
    return {};
  }
};

MpvEngine::MpvEngine(const EngineOptions& options, const QString& logLevel) : d(std::make_unique<Private>()) {
  useAudioEngineLocale();
  d->handle = mpv_create();
  if (!d->handle) throw AudioEngineError(QString("could not create the audio engine"), MPV_ERROR_NOMEM);
  auto fail = [this](const QString& what, int code) {
    mpv_terminate_destroy(std::exchange(d->handle, nullptr));
    throw AudioEngineError(what + QString(": ") + QString::fromUtf8(mpv_error_string(code)), code);
  };
  for (const auto& [name, value] : options) {
    const int r = mpv_set_option_string(d->handle, name.toUtf8().constData(), value.toUtf8().constData());
    if (r < 0) fail(QString("option ") + name, r);
  }
  d->toldLogLevel = logLevelOf(logLevel);
  const bool listingsTold = d->toldLogLevel >= MPV_LOG_LEVEL_INFO;
  mpv_request_log_messages(d->handle, listingsTold ? logLevel.toUtf8().constData() : "info");
  if (const int r = mpv_initialize(d->handle); r < 0) fail(QString("starting the audio engine"), r);
  observeFileState();
  mpv_observe_property(d->handle, 0, "idle-active", MPV_FORMAT_FLAG);
  mpv_observe_property(d->handle, 0, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(d->handle, 0, "duration", MPV_FORMAT_DOUBLE);
  mpv_observe_property(d->handle, 0, "audio-device", MPV_FORMAT_STRING);
  mpv_observe_property(d->handle, 0, "audio-device-list", MPV_FORMAT_NODE);
  mpv_set_wakeup_callback(
      d->handle,
      [](void* ctx) {
        auto* self = static_cast<MpvEngine*>(ctx);
        if (!self->d->wakePending.exchange(true))
          QMetaObject::invokeMethod(
              self, [self] { self->drainEvents(); }, Qt::QueuedConnection);
      },
      this);
}

MpvEngine::~MpvEngine() {
  if (mpv_handle* h = d->release()) mpv_terminate_destroy(h);
}

Task<void> MpvEngine::setProperty(const QString& name, const QString& value) {
  // A named awaiter: GCC 12 may destroy a temporary one before the coroutine resumes.
  ReplyAwaiter reply{d->sendProperty(name, value)};
  const int error = co_await reply;
  if (error < 0)
    throw AudioEngineError(QString("setting ") + name + QString(": ") + mpv_error_string(error), error);
}

Task<void> MpvEngine::setPaused(bool paused) {
  d->pauseWanted = paused;
  const QString value = paused ? QStringLiteral("yes") : QStringLiteral("no");
  co_await setProperty(QStringLiteral("pause"), value);
}

void MpvEngine::observeFileState() {
  mpv_unobserve_property(d->handle, d->fileObservation);
  ++d->fileObservation;
  mpv_observe_property(d->handle, d->fileObservation, "pause", MPV_FORMAT_FLAG);
  mpv_observe_property(d->handle, d->fileObservation, "eof-reached", MPV_FORMAT_FLAG);
}

void MpvEngine::setPropertyLater(const QString& name, const QString& value) {
  if (!d->handle) return;
  QByteArray v = value.toUtf8();
  char* data = v.data();
  mpv_set_property_async(d->handle, 0, name.toUtf8().constData(), MPV_FORMAT_STRING, &data);
}

Task<void> MpvEngine::command(const QStringList& args) {
  // The caller's list may be a temporary that is gone once this coroutine resumes.
  const QString name = args.value(0);
  ReplyAwaiter reply{d->sendCommand(args)};
  const int error = co_await reply;
  if (error < 0) throw AudioEngineError(name + QString(": ") + mpv_error_string(error), error);
}

void MpvEngine::commandLater(const QStringList& args) {
  if (!d->handle) return;
  d->sendCommand(args);  // answered like any other, so that a replacing one is followed
}

// A file that came to its end unheard and decoded nothing failed, as one that cannot be opened: its
// decoder failed, or its reader found no frame to decode, which libmpv tells as no error at all and
// which leaves its position at its beginning. Its position is read now: a short file that played out
// within one look at the events may not have been told moving, but it stands at its end.
bool MpvEngine::decodedNothing() const {
  return d->decodeErrorsOf(d->currentEntry) > 0 || propertyText(QStringLiteral("time-pos")).toDouble() <= 0;
}

QString MpvEngine::propertyText(const QString& name) const {
  if (!d->handle) return {};
  char* text = mpv_get_property_string(d->handle, name.toUtf8().constData());
  if (!text) return {};
  QString result = QString::fromUtf8(text);
  mpv_free(text);
  return result;
}

Task<void> MpvEngine::shutdown() {
  mpv_handle* h = d->release();
  if (!h) co_return;
  // Terminating waits for the engine's threads; do that away from the UI thread.
  co_await QtConcurrent::run([h] { mpv_terminate_destroy(h); });
}

bool MpvEngine::isPlaying() const {
  return !d->paused && !d->idle && !d->eof && ((d->hasStartedFile() && d->isHeard()) || d->isAdvancing());
}
bool MpvEngine::isStartingToPlay() const {
  return !d->pauseWanted && !d->idle && !d->eof && d->hasStartedFile() && !d->isHeard();
}
bool MpvEngine::isAdvancing() const { return d->isAdvancing(); }
bool MpvEngine::hasStartedFile() const { return d->hasStartedFile(); }
bool MpvEngine::hasFailedFile() const { return d->hasFailedFile(); }
bool MpvEngine::wantsPause() const { return d->pauseWanted; }
Micros MpvEngine::position() const { return d->reportedPosition; }
Micros MpvEngine::duration() const { return d->reportedDuration; }
bool MpvEngine::isShutDown() const { return d->handle == nullptr; }

void MpvEngine::drainEvents() {
  d->wakePending = false;
  QPointer<MpvEngine> self(this);
  const bool hadStarted = hasStartedFile(), hadFailed = hasFailedFile();
  const std::int64_t startedBefore = d->startedEntry;
  // A short file can start and play out within one drain: it still was playing.
  bool playedMeanwhile = false;
  const QString oldDevice = d->device;
  bool devicesChanged = false;
  QString loadError, advancedPath;
  // A failure that libmpv's log does not tell: the wanted file had nothing to decode. libmpv hands
  // out its log lines after its other events, so the log is looked at once all are taken.
  bool untoldFailure = false, nothingToPlay = false;
  bool advanceFailed = false;
  QList<LogLine> log;
  // The wanted file that libmpv ended at its end of file toward the next entry, and the entry libmpv
  // went on to from it: whether it played is judged once this look has taken the log too, where its
  // decoder's errors may come only after the events of the files after it.
  std::optional<std::int64_t> endedWanted;
  std::int64_t afterEnded = 0;
  while (self && d->handle) {
    mpv_event* e = mpv_wait_event(d->handle, 0);
    if (e->event_id == MPV_EVENT_NONE) break;
    switch (e->event_id) {
      case MPV_EVENT_SET_PROPERTY_REPLY:
        d->complete(e->reply_userdata, e->error);
        break;
      case MPV_EVENT_COMMAND_REPLY:
        if (e->error >= 0)
          d->answerReplacing(e->reply_userdata, entryOf(static_cast<mpv_event_command*>(e->data)->result));
        d->complete(e->reply_userdata, e->error);
        break;
      case MPV_EVENT_LOG_MESSAGE: {
        const auto* m = static_cast<mpv_event_log_message*>(e->data);
        d->noteLogLine(*m);
        if (m->log_level <= d->toldLogLevel)
          log.append({QString::fromUtf8(m->prefix).trimmed(), QString::fromUtf8(m->level).trimmed(),
                      QString::fromUtf8(m->text).trimmed(), d->loggingEntry});
        break;
      }
      case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<mpv_event_property*>(e->data);
        const bool has = p->format != MPV_FORMAT_NONE;
        const char* n = p->name;
        const bool current = e->reply_userdata == d->fileObservation;
        if (!std::strcmp(n, "pause")) {
          if (current) d->paused = has && *static_cast<int*>(p->data);
        } else if (!std::strcmp(n, "eof-reached")) {
          if (current) d->eof = has && *static_cast<int*>(p->data);
          if (current && !d->eof) d->endReported = false;  // seeked back: the end can come again
        } else if (!std::strcmp(n, "idle-active"))
          d->idle = has && *static_cast<int*>(p->data);
        else if (!std::strcmp(n, "time-pos")) {
          // The position goes away as the file unloads, which can be told before its end: it is
          // reset with the end or the next start instead, so that a song moving on to the next one
          // never shows 0 at its end.
          if (has) {
            d->position = secondsToMicros(*static_cast<double*>(p->data));
            d->notePosition();
          }
        } else if (!std::strcmp(n, "duration")) {
          d->duration = has ? secondsToMicros(*static_cast<double*>(p->data)) : Micros{0};
          if (has) d->reached[d->currentEntry].length = d->duration;
        } else if (!std::strcmp(n, "audio-device"))
          d->device = has ? QString::fromUtf8(*static_cast<char**>(p->data)) : QString();
        else if (!std::strcmp(n, "audio-device-list") && has) {
          d->devices = devicesOf(*static_cast<mpv_node*>(p->data));
          devicesChanged = true;
        }
        break;
      }
      case MPV_EVENT_START_FILE: {
        d->currentEntry = static_cast<mpv_event_start_file*>(e->data)->playlist_entry_id;
        d->position = Micros{0};
        d->loggedErrors = 0;
        // A file that libmpv starts after one played to its end, and that no load of ours asked
        // for, is its own move to the next entry: that file is the one wanted now.
        d->advancing = d->isAdvancing() && d->currentEntry != d->wantedEntry;
        d->endedAtEof = false;
        if (d->advancing) d->wantedEntry = d->currentEntry;
        if (d->advancing && endedWanted) afterEnded = d->currentEntry;
        d->eof = false;  // the end seen last was the file before; one that fails never loads
        break;
      }
      case MPV_EVENT_FILE_LOADED:
        // A new file is not at its end; its own state comes with the new observation.
        d->eof = false;
        d->endReported = false;
        if (d->loggingEntry != d->currentEntry) d->unlisted.push_back(d->currentEntry);
        observeFileState();
        break;
      case MPV_EVENT_PLAYBACK_RESTART:
        // Decoding runs: the file opened (also after each seek; the first one counts).
        if (d->startedEntry != d->currentEntry) d->firstPositionAfterStart.reset();
        d->startedEntry = d->currentEntry;
        if (std::exchange(d->advancing, false)) {
          d->advancedEntry = d->currentEntry;
          advancedPath = propertyText(QStringLiteral("path"));
        }
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<mpv_event_end_file*>(e->data);
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
          loadError = QString::fromUtf8(mpv_error_string(end->error));
          d->failedEntry = end->playlist_entry_id;
          nothingToPlay = nothingToPlay || (end->error == MPV_ERROR_NOTHING_TO_PLAY &&
                                            end->playlist_entry_id == d->wantedEntry);
          advanceFailed = advanceFailed || d->isAdvancing();
          d->advancing = false;
        } else if (end->reason == MPV_END_FILE_REASON_EOF && d->endsWanted(end->playlist_entry_id)) {
          endedWanted = end->playlist_entry_id;
          afterEnded = 0;
        }
        d->endedAtEof = end->reason == MPV_END_FILE_REASON_EOF && d->failedEntry != end->playlist_entry_id;
        // Stopped, replaced or failed: no position. One that played to its end keeps its last
        // until the next file starts.
        if (!d->endedAtEof) d->position = Micros{0};
        break;
      }
      default:
        break;
    }
    playedMeanwhile = playedMeanwhile || isPlaying();
  }
  if (!self || !d->handle) return;
  // A damaged file whose decoder took a stray frame or two among its errors is ended by libmpv as
  // played out, and libmpv goes on to the next entry: it failed all the same, and the entry after it
  // is not wanted after all. A load of ours since then leaves it to nobody.
  if (endedWanted && d->endedUndecoded(*endedWanted) && d->replacingUnanswered == 0 &&
      (d->wantedEntry == *endedWanted || (afterEnded != 0 && d->wantedEntry == afterEnded))) {
    if (d->advancedEntry == afterEnded) d->advancedEntry = 0;
    d->wantedEntry = d->failedEntry = *endedWanted;
    d->advancing = d->endedAtEof = false;
    advancedPath.clear();
    loadError = kNothingDecoded;
    playedMeanwhile = false;  // what seemed to play in this look was the move on
  }
  d->endLogLook();
  untoldFailure = nothingToPlay && d->loggedErrors == 0;
  // Played out: at the end, and paused by libmpv itself once the output has drained. Only the
  // wanted file plays out: the end of one that a load of ours replaces concerns nobody.
  const bool playedOut = d->eof && d->paused && !d->pauseWanted && d->isWantedFile();
  bool ended = playedOut && !d->endReported;
  d->endReported = d->endReported || playedOut;
  if (ended && d->endedUnheard() && decodedNothing()) {
    ended = false;
    d->failedEntry = d->currentEntry;
    loadError = kNothingDecoded;
    untoldFailure = untoldFailure || d->loggedErrors == 0;
  } else if (ended && d->heardEntry != d->currentEntry) {
    // Played out before its position was told moving (a short file, or an output that takes audio
    // faster than real time): it sounded all the same.
    d->heardEntry = d->currentEntry;
    playedMeanwhile = true;
  }
  // A file that played out before libmpv had the next entry is paused by libmpv at its end; when
  // the entry comes, libmpv goes on to it still paused. That pause is not ours: the next file plays.
  // Then one signal per value and drain, in the order listeners expect: which file plays, then
  // facts about it.
  if (!advancedPath.isEmpty() && !d->pauseWanted)
    setPropertyLater(QStringLiteral("pause"), QStringLiteral("no"));
  if (!advancedPath.isEmpty()) emit advancedTo(advancedPath);
  if (self && advanceFailed) emit this->advanceFailed();
  for (const LogLine& line : std::as_const(log)) {
    if (!self || !d->handle) return;
    emit logMessage(line.prefix, line.level, line.text, d->isAboutFileLeft(line));
  }
  if (!self || !d->handle) return;
  if (devicesChanged) emit audioDevicesChanged(d->devices);
  if (self && d->device != oldDevice) emit audioDeviceChanged(d->device, d->deviceDescription());
  // Also when libmpv went on to the next file and started it within this drain.
  const bool started = hasStartedFile() && (!hadStarted || d->startedEntry != startedBefore);
  if (self && (started || (hasFailedFile() && !hadFailed))) emit fileSettled();
  // While libmpv moves on, the values are the next file's: they are told once it plays.
  if (self && d->valuesAreWanted() && d->duration != d->reportedDuration)
    emit durationChanged(d->reportedDuration = d->duration);
  // libmpv's position leaves out what its audio output still holds: a file that follows another
  // without a gap (a repeated one too) starts up to a buffer's length below 0, while the end of the
  // one before still sounds. It is told as 0 until the file itself is heard.
  const Micros heardPosition = std::max(d->position, Micros{0});
  if (self && d->valuesAreWanted() && heardPosition != d->reportedPosition)
    emit positionChanged(d->reportedPosition = heardPosition);
  if (self && !d->reportedPlaying && playedMeanwhile && !isPlaying()) {
    emit playingChanged(true);
    if (self) emit playingChanged(false);
  } else if (self && isPlaying() != d->reportedPlaying) {
    emit playingChanged(d->reportedPlaying = isPlaying());
  }
  if (self && ended) emit endReached();
  if (self && !loadError.isEmpty()) emit loadFailed(loadError);
  if (self && untoldFailure) emit failedUntold(loadError);
}

}  // namespace qlm
