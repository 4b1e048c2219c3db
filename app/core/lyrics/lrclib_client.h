#pragma once
// The one client of the LRCLIB lyrics service: exact lookups and searches over HTTPS, their
// answers turned into records and their failures into LyricsException, the automatic choice of
// one record and the list of versions to pick from.
//
// UI thread. Requests of one call run one after another; several calls may run at once. Every
// request has a limit of `LrclibConfig::timeoutMs` for the whole exchange, timed by the Clock.
// Failures: LyricsException timeout (the limit passed), offline (no network, refused, reset or
// closed early), rateLimited (429), server (any status but 200, 404 and 429). A failed TLS
// handshake or a refused redirect throws LrclibTransportError, never a LyricsException: a
// certificate we cannot trust is not "no Internet". Nothing is retried.

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/lyrics/lrclib_config.h"
#include "core/lyrics/lrclib_record.h"
#include "core/lyrics/lyrics_search_query.h"
#include "core/utils/task.h"

namespace qlm {

class Clock;

/// A failure of the connection that is not a network outage (TLS, redirects); carries Qt's text.
class LrclibTransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LrclibClient {
 public:
  /// Owns `network` and closes it with itself; `clock` times the requests.
  LrclibClient(std::unique_ptr<QNetworkAccessManager> network, LrclibConfig config,
               std::shared_ptr<Clock> clock);
  ~LrclibClient();

  /// The best fitting usable record, or none. With an artist: the exact lookup, then a search by
  /// title and artist, then by title alone; without: one free search. No request for an empty title.
  Task<std::optional<LrclibRecord>> find(LyricsSearchQuery query);
  /// Up to 20 records with text, best first (see orderCandidates). Empty for an empty title.
  Task<QList<LrclibRecord>> candidates(LyricsSearchQuery query);

 private:
  using Parameters = QList<std::pair<QString, QString>>;

  /// One GET: the decoded JSON for 200, none for 404 or a body that is not UTF-8 JSON.
  Task<std::optional<QJsonValue>> get(QString path, Parameters parameters);
  Task<QList<LrclibRecord>> search(Parameters parameters);
  QUrl urlOf(const QString& path, const Parameters& parameters) const;

  std::unique_ptr<QNetworkAccessManager> network_;
  LrclibConfig config_;
  std::shared_ptr<Clock> clock_;
};

}  // namespace qlm
