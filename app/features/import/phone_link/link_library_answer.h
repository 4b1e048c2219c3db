#pragma once
// The library list that phone link answers on "/v1/library", as JSON text: the list is read on
// the UI thread when a build starts and written out on a file worker. Requests that arrive while
// a build runs share the one build that starts as soon as it ends, so every answer holds the
// library as it was after its request came in, and a crowd of phones costs the UI thread one
// read of the library per build instead of one list and one JSON text per request. The requests
// of a build are answered a few per turn of the event loop, so that hundreds of phones answered
// at once never hold the window for longer than a frame.
//
// When the owner tells the library's version (a number that moves whenever the library may have
// changed), the last answer is kept and shared by every later request of the same version, and a
// request joins a running build that read the library at its version: an unchanged library is
// read and written once, however many phones ask.
//
// Owned by the phone-link server; going away fails the requests still waiting. UI thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/utils/task.h"
#include "features/import/phone_link/phone_link_protocol.h"

namespace qlm {

class LinkLibraryAnswer : public QObject {
 public:
  using Read = std::function<QList<LinkTrack>()>;
  /// Runs on a worker: it may use only what it is given.
  using Write = std::function<QByteArray(const QList<LinkTrack>&)>;
  /// The library's version now; none when it is not known (every build then reads it again).
  using Version = std::function<std::optional<quint64>()>;

  /// How many waiting requests one turn of the event loop answers.
  static constexpr int kAnswersPerTurn = 16;

  LinkLibraryAnswer(Read read, Write write, Version version = {});
  ~LinkLibraryAnswer() override;

  /// The answer for a request that arrives now. Throws what reading or writing the list threw.
  Task<QByteArray> next();

 private:
  using Promise = QPromise<QByteArray>;
  struct Build {
    std::vector<std::shared_ptr<Promise>> waiters;
    std::optional<quint64> version;  ///< of the library it read; none before the read
  };
  struct Outcome {
    QByteArray answer;
    std::exception_ptr error;
  };
  struct Kept {
    quint64 version;
    QByteArray answer;
  };

  std::optional<quint64> versionNow() const { return version_ ? version_() : std::nullopt; }
  void build(std::shared_ptr<Build> build);
  void built(const std::shared_ptr<Build>& build, Outcome outcome);
  void answerSome();

  Read read_;
  Write write_;
  Version version_;
  std::shared_ptr<Build> running_;  ///< the build under way, if any
  std::shared_ptr<Build> queued_;   ///< the build after it, for the requests that came since
  std::optional<Kept> kept_;        ///< the last answer built, while its version may still be current
  std::deque<std::pair<std::shared_ptr<Promise>, Outcome>> answering_;
  QTimer nextTurn_;
};

}  // namespace qlm
