#pragma once
// This computer as the client of a phone's phone-share server (port 8080 at the phone's address):
// the presence test ("/exchange-ip"), the upload of a track archive and the two end messages.
// One client per sending run; one request at a time. UI thread only.

#include <qcoro/qcorotask.h>
#include <QNetworkAccessManager>
#include <QString>
#include <memory>
#include <stdexcept>
#include "core/utils/task.h"

namespace qlm {

/// A failed request to the phone, by what went wrong.
class ShareTransportError : public std::runtime_error {
 public:
  enum class Kind {
    connection,  ///< refused, reset or unreachable: the network layer's connection failure
    status,      ///< the phone answered, but not with 2xx ("upload answered <status>")
    timedOut,    ///< no answer in time
    other,
  };
  ShareTransportError(Kind kind, const QString& message)
      : std::runtime_error(message.toStdString()), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

/// How long each request to the phone may take.
struct PhoneShareLimits {
  int pingMs = 3000;             ///< the whole "/exchange-ip" request
  int uploadAnswerMs = 300'000;  ///< until the upload's status line
  int endMs = 5000;              ///< the whole "/success" or "/cancel" request
};

class PhoneShareClient {
 public:
  static constexpr quint16 defaultPort = 8080;

  /// `address` is the phone's host address; tests give a loopback port and shorter limits.
  explicit PhoneShareClient(QString address, quint16 port = defaultPort, PhoneShareLimits limits = {});
  ~PhoneShareClient();

  const QString& address() const { return address_; }

  /// GET "/exchange-ip" within 3 s: true when the phone answered 200; false for anything else.
  Task<bool> ping();
  /// POST "/upload": a multipart form with one part (`field`, file name "Music.zip",
  /// "application/zip") streamed from `archivePath`. The status line must come within the
  /// upload limit. Throws ShareTransportError.
  Task<void> upload(QString archivePath, QString field);
  /// POST "/success" or "/cancel" within 5 s; the answer and every failure are ignored.
  Task<void> success();
  Task<void> cancel();
  /// Aborts what is in flight; later requests fail with `connection`.
  void close();

 private:
  QUrl urlOf(const QString& path) const;
  Task<void> postEmpty(QString path);

  QString address_;
  quint16 port_;
  PhoneShareLimits limits_;
  std::unique_ptr<QNetworkAccessManager> http_;
};

}  // namespace qlm
