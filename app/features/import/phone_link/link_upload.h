#pragma once
// One upload of the phone to phone link: a multipart body whose "file" (or "files[]") parts are
// audio files, each preceded or followed by its "artwork", "title", "artist" and "album" parts.
// Every accepted file streams into a hidden temporary file in the inbox and, once complete, is
// either dropped as already on the desktop or renamed to a free name and handed to the host.
// The whole body is bounded as it arrives; a failure at any point deletes the file being written
// and leaves the inbox as it was. Lives for one request.

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/task.h"
#include "features/import/phone_link/phone_link_host.h"

namespace qlm {

class CurrentTransferLog;
class FileWriteBehind;
class HttpRequest;
class HttpResponse;
class MultipartReader;

class LinkUpload {
 public:
  struct Context {
    PhoneLinkHost& host;
    const std::function<bool(const QString&, qint64)>& isKnownSong;
    const QString& inbox;
    /// One worker thread: the serial chain on which received files take their names.
    QThreadPool& inboxChain;
    qint64 maxBytes;
    CurrentTransferLog& log;
    std::function<void()> heard;  ///< every piece of the body counts as hearing from the phone
  };

  LinkUpload(Context context, HttpRequest& request, HttpResponse& response);
  ~LinkUpload();

  Task<void> run();

  /// The file name a part's Content-Disposition gives: filename*=UTF-8''... (any case, percent-
  /// decoded; skipped when its escapes are broken), else filename="...".
  static std::optional<QString> fileNameOf(const QByteArray& disposition);

 private:
  struct Pending {
    QString temporary;
    QString name;
  };
  /// What the inbox says of a received file.
  struct InboxLook {
    qint64 length = 0;
    bool sameHere = false;  ///< a file of its name and length is in the inbox already
  };
  Task<void> readParts(MultipartReader& reader);
  Task<void> takeFile(MultipartReader& reader, const QByteArray& disposition);
  Task<bool> complete();
  Task<void> answerSaved(bool lastSaved);

  Context context_;
  HttpRequest& request_;
  HttpResponse& response_;
  qint64 received_ = 0;
  bool tooLarge_ = false;
  QHash<QString, QString> texts_;
  std::optional<QByteArray> artwork_;
  std::optional<Pending> pending_;
  std::unique_ptr<FileWriteBehind> writing_;
  QString current_;
  bool receiving_ = false;
  int saved_ = 0;
};

}  // namespace qlm
