/*
 * Takes one multipart upload: streams each audio part into a temporary file in the inbox, then
 * either drops it as a duplicate or gives it a final name and hands it to the host. run drives
 * this: readParts walks the parts, takeFile stores a file and leaves it in pending_, and complete
 * decides its fate. Completion waits for the next file part or the end of the body, so that texts
 * and a cover sent after a file still reach it. writing_ and pending_ tell run what to clean up
 * when reading fails.
 */
#include "features/import/phone_link/link_upload.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/net/bounded_read.h"
#include "core/net/file_write_behind.h"
#include "core/net/form_decoding.h"
#include "core/net/http_request.h"
#include "core/net/http_response.h"
#include "core/net/http_stream_error.h"
#include "core/net/multipart_reader.h"
#include "core/net/net_io_pool.h"
#include "core/net/ordered_json.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/posix_io.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"
#include "features/import/phone_link/link_failure.h"
#include "features/import/phone_link/transfer_log.h"

namespace qlm {

namespace {

constexpr qint64 kArtworkLimit = 10'485'760;
constexpr qint64 kTextLimit = 2000;

QString quotedOrNull(const std::optional<QString>& text) {
  return text ? QLatin1Char('"') + *text + QLatin1Char('"') : QStringLiteral("null");
}

// Deletes a received file that is not kept, away from the UI thread.
Task<void> dropOnWorker(QString temporary) {
  Task<void> dropping = runOnWorker(netIoPool(), [temporary] { posix::removeQuietly(temporary); });
  co_await dropping;
}

// "Song.MP3" gives "mp3"; a name without a dot, or with nothing after its last dot, gives an empty
// string.
QString extensionOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

LinkUpload::LinkUpload(Context context, HttpRequest& request, HttpResponse& response)
    : context_(std::move(context)), request_(request), response_(response) {}

LinkUpload::~LinkUpload() = default;

// Prefers the extended form, which can carry any character, and falls back to the quoted one when
// it is absent or does not decode. With both filename="a.mp3" and filename*=UTF-8''b%20c.mp3 the
// result is "b c.mp3".
std::optional<QString> LinkUpload::fileNameOf(const QByteArray& disposition) {
  static const QRegularExpression extended(QStringLiteral("filename\\*=UTF-8''([^;]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression quoted(QStringLiteral("filename=\"([^\"]*)\""));
  const QString text = QString::fromUtf8(disposition);
  const QRegularExpressionMatch match = extended.match(text);
  if (match.hasMatch()) {
    const std::optional<QByteArray> decoded = percentDecode(match.captured(1).trimmed().toUtf8(), false);
    if (decoded) return QString::fromUtf8(*decoded);
  }
  const QRegularExpressionMatch plain = quoted.match(text);
  if (plain.hasMatch()) return plain.captured(1);
  return std::nullopt;
}

Task<void> LinkUpload::run() {
  const std::optional<QByteArray> type = request_.header("content-type");
  const std::optional<QByteArray> boundary = headerParameter(type.value_or(QByteArray()), "boundary");
  context_.log.note(QStringLiteral("upload: content-length=%1 type=%2 boundary=%3")
                        .arg(QString::number(request_.declaredLength()),
                             type ? QString::fromUtf8(*type) : QStringLiteral("null"),
                             boundary ? QStringLiteral("true") : QStringLiteral("false")));
  // Without a boundary the parts cannot be told apart, so the body is drained and nothing is
  // stored.
  if (!boundary) {
    co_await request_.drain();
    co_await response_.send(400);
    co_return;
  }
  if (!QDir().mkpath(context_.inbox)) throw FileError(QStringLiteral("mkdir"), context_.inbox, errno);

  std::exception_ptr failure;
  try {
    MultipartReader reader(request_, *boundary, [this](qint64 bytes) {
      // The total runs over the whole request, not per file. Exactly maxBytes still passes; the
      // first byte beyond it stops the reading through the exception.
      received_ += bytes;
      if (received_ > context_.maxBytes) {
        tooLarge_ = true;
        throw HttpStreamError(HttpStreamError::Kind::tooLarge, "too large");
      }
      context_.heard();
    });
    co_await readParts(reader);
  } catch (const HttpStreamError& e) {
    // The limit may also be reported from elsewhere in the reading, without the callback above;
    // both ways end in a 413.
    if (e.kind() == HttpStreamError::Kind::tooLarge) tooLarge_ = true;
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  // Handled outside the catch blocks because C++ allows no co_await inside a handler.
  if (failure) {
    const std::optional<QString> file = pending_             ? std::optional(pending_->name)
                                        : current_.isEmpty() ? std::nullopt
                                                             : std::optional(current_);
    context_.log.note(QStringLiteral("upload: FAILED mid-request after %1 B (file %2, tooLarge=%3): %4")
                          .arg(QString::number(received_), quotedOrNull(file),
                               tooLarge_ ? QStringLiteral("true") : QStringLiteral("false"),
                               describeFailure(failure)));
    // At most one of writing_ and pending_ is set here: takeFile completes the pending file before
    // it opens another, and sets pending_ only after writing_ is reset.
    if (writing_) co_await writing_->discard();
    if (pending_) {
      Task<void> dropping = dropOnWorker(pending_->temporary);
      co_await dropping;
    }
    if (receiving_) context_.host.receivingEnded();
    // Only an upload over the limit is answered here; other failures go on to the caller.
    if (!tooLarge_) std::rethrow_exception(failure);
    co_await response_.send(413);
    co_return;
  }
  if (!pending_) {
    context_.log.note(QStringLiteral("upload: no usable file part (saved=%1)").arg(saved_));
    // Files may have been saved although none is pending: a good file followed by a refused one is
    // completed when the second part starts, which leaves saved_ at 1.
    if (saved_ == 0) {
      co_await response_.send(415);
    } else {
      co_await answerSaved(false);
    }
    co_return;
  }
  // The last file has no following file part to complete it, so it is completed here, after all
  // its texts and its cover were read.
  const bool lastSaved = co_await complete();
  // lastSaved is not yet counted in saved_. With a first file saved and a last one already here,
  // saved_ is 1 and the answer says 1; "already" is sent only when nothing was saved.
  if (lastSaved || saved_ > 0) {
    co_await answerSaved(lastSaved);
  } else {
    QByteArray answer = OrderedJson().add(u"ok", true).add(u"already", true).bytes();
    co_await response_.sendJson(std::move(answer));
  }
}

Task<void> LinkUpload::answerSaved(bool lastSaved) {
  QByteArray answer = OrderedJson().add(u"ok", true).add(u"saved", saved_ + (lastSaved ? 1 : 0)).bytes();
  co_await response_.sendJson(std::move(answer));
}

Task<void> LinkUpload::readParts(MultipartReader& reader) {
  while (true) {
    const std::optional<HttpHeaders> part = co_await reader.nextPart();
    if (!part) co_return;
    const QByteArray disposition = part->value("content-disposition").value_or(QByteArray());
    const std::optional<QString> name = dispositionName(disposition);
    if (name == QLatin1String("file") || name == QLatin1String("files[]")) {
      co_await takeFile(reader, disposition);
    } else if (name == QLatin1String("artwork")) {
      std::optional<QByteArray> bytes = co_await readAtMost(reader, kArtworkLimit);
      // An empty or unreadable cover leaves artwork_ as it was.
      if (bytes && !bytes->isEmpty()) artwork_ = std::move(bytes);
    } else if (name == QLatin1String("title") || name == QLatin1String("artist") ||
               name == QLatin1String("album")) {
      const std::optional<QByteArray> bytes = co_await readAtMost(reader, kTextLimit);
      if (bytes) texts_[*name] = QString::fromUtf8(*bytes).trimmed();
    } else {
      co_await reader.skip();
    }
  }
}

Task<void> LinkUpload::takeFile(MultipartReader& reader, const QByteArray& disposition) {
  // A new file part closes the one before it, so a cover sent between two files goes with the
  // first. It is then cleared, or the second file would get it too.
  if (pending_) {
    if (co_await complete()) ++saved_;
    artwork_.reset();
  }
  const std::optional<QString> raw = fileNameOf(disposition);
  const std::optional<QString> cleaned = safeFileName(raw);
  if (!cleaned || !isLinkAudioExtension(extensionOf(*cleaned))) {
    context_.log.note(QStringLiteral("upload: part refused \u2014 given %1 became %2")
                          .arg(quotedOrNull(raw), quotedOrNull(cleaned)));
    // The refused part's body must still be consumed for the reader to reach the next part.
    co_await reader.skip();
    co_return;
  }
  context_.host.receiving(*cleaned);
  // Tells run that the host has heard of a file, so that it reports the end when reading fails.
  receiving_ = true;
  current_ = *cleaned;
  // The temporary file lies in the inbox itself, so complete only has to rename it within one
  // folder, and a song gets its final name only once it is whole.
  const QString temporary = context_.inbox + QLatin1Char('/') +
                            uniqueTempName(QStringLiteral(".incoming_"), QStringLiteral(".part"));
  writing_ = co_await FileWriteBehind::create(temporary);
  while (true) {
    QByteArray piece = co_await reader.read();
    // An empty piece marks the end of the part.
    if (piece.isEmpty()) break;
    co_await writing_->write(std::move(piece));
  }
  // Must come before pending_ is set: complete reads the length from the disk, so all bytes have
  // to be written by then.
  co_await writing_->finish();
  writing_.reset();
  pending_ = Pending{temporary, *cleaned};
}

// Needs pending_ to be set. Returns true when the file was kept and handed over, false when it was
// a duplicate and dropped.
Task<bool> LinkUpload::complete() {
  // The temporary file stays pending until it is dropped or renamed, so a failure deletes it.
  const Pending pending = *pending_;
  // Every look at the inbox runs on a worker: the folder holds thousands of files that other
  // uploads write meanwhile, and a lookup may wait there for the disk.
  Task<InboxLook> looking = runOnWorker(netIoPool(), [pending, inbox = context_.inbox] {
    const qint64 length = QFileInfo(pending.temporary).size();
    const QFileInfo same(inbox + QLatin1Char('/') + pending.name);
    // Same name and same length count as the same song; the contents are not compared. Beside an
    // "a.mp3" of 5000 B, another of 5000 B is dropped, while one of 5001 B goes on to the next
    // checks.
    return InboxLook{length, same.isFile() && same.size() == length};
  });
  const InboxLook look = co_await std::move(looking);
  // The context is asked only when the inbox has no match.
  if (look.sameHere || context_.isKnownSong(pending.name, look.length)) {
    context_.log.note(QStringLiteral("upload: \"%1\" already here (%2 B), kept the first copy")
                          .arg(pending.name, QString::number(look.length)));
    Task<void> dropping = dropOnWorker(pending.temporary);
    co_await dropping;
    pending_.reset();
    context_.host.receivingEnded();
    co_return false;
  }
  // The name is decided and taken in one job of the inbox's serial chain, so two uploads of one
  // name end as two files.
  Task<QString> taking = runOnWorker(context_.inboxChain, [pending, inbox = context_.inbox] {
    const QString target = freeFilePath(inbox, pending.name);
    posix::renameFile(pending.temporary, target);
    return target;
  });
  const QString target = co_await std::move(taking);
  context_.log.note(QStringLiteral("upload: saved \"%1\" (%2 B) as %3")
                        .arg(pending.name, QString::number(look.length), QFileInfo(target).fileName()));
  // After the rename the temporary path no longer exists, so pending_ is cleared before the
  // handover and run's cleanup has nothing left to drop.
  pending_.reset();
  // A text part that never came gives an empty string here.
  ReceivedSong song{target, texts_.value("title"), texts_.value("artist"), texts_.value("album"), artwork_};
  Task<void> handing = context_.host.received(std::move(song));
  co_await std::move(handing);
  co_return true;
}

}  // namespace qlm
