// The library answer under many requests: requests that come while a build runs share the next
// build, which reads the library after they came; told the library's version, the answer is kept
// and shared until the library changes; a crowd is answered a few per turn; a failed read or write
// fails only the requests of its build; the answer going away fails the requests that still wait
// instead of leaving them hanging.

#include <QSemaphore>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/import/phone_link/link_library_answer.h"

using namespace qlm;

namespace {

// One request: its answer or its error once the task ended.
struct Asked {
  std::optional<QByteArray> answer;
  std::optional<QString> error;
  bool ended() const { return answer || error; }
};

Task<void> ask(LinkLibraryAnswer& library, std::shared_ptr<Asked> asked) {
  try {
    asked->answer = co_await library.next();
  } catch (const std::exception& e) {
    asked->error = QString::fromUtf8(e.what());
  }
}

std::shared_ptr<Asked> start(LinkLibraryAnswer& library) {
  auto asked = std::make_shared<Asked>();
  runInBackground(ask(library, asked), lcPhone, QStringLiteral("ask for the library"));
  return asked;
}

// A library of tracks named after a counter the test moves, read and written on demand; writes
// wait on `gate` until the test lets them through. When `tellsVersion`, the answer is told the
// counter as the library's version.
struct Library {
  explicit Library(bool tellsVersion = false) : tellsVersion(tellsVersion) {}
  bool tellsVersion;
  std::atomic<int> version = 1;
  int reads = 0;
  bool failRead = false;
  std::shared_ptr<std::atomic<bool>> failWrite = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
  LinkLibraryAnswer answer{[this] {
                             ++reads;
                             if (failRead) throw std::runtime_error("the library cannot be read");
                             LinkTrack t;
                             t.title = QString::number(version);
                             return QList<LinkTrack>{t};
                           },
                           [gate = gate, failWrite = failWrite](const QList<LinkTrack>& tracks) {
                             gate->acquire();
                             if (*failWrite) throw std::runtime_error("no JSON");
                             return tracks.first().title.toUtf8();
                           },
                           [this]() -> std::optional<quint64> {
                             if (!tellsVersion) return std::nullopt;
                             return quint64(version);
                           }};
};

}  // namespace

class LinkLibraryAnswerTest : public QObject {
  Q_OBJECT

 private slots:
  void requestsDuringABuildShareTheNextOneWhichSeesTheirLibrary() {
    Library library;
    auto first = start(library.answer);
    QCOMPARE(library.reads, 1);
    library.version = 2;  // changes after the first build read the library
    auto second = start(library.answer);
    auto third = start(library.answer);
    QCOMPARE(library.reads, 1);  // both wait for the build after the running one
    library.gate->release();
    QTRY_VERIFY(first->ended());
    QCOMPARE(first->answer, std::optional(QByteArray("1")));
    QCOMPARE(library.reads, 2);  // the next build started at once, for both
    library.gate->release();
    QTRY_VERIFY(second->ended() && third->ended());
    QCOMPARE(second->answer, std::optional(QByteArray("2")));
    QCOMPARE(third->answer, std::optional(QByteArray("2")));

    // Nothing waits: the next request builds afresh.
    library.version = 3;
    auto fourth = start(library.answer);
    library.gate->release();
    QTRY_VERIFY(fourth->ended());
    QCOMPARE(fourth->answer, std::optional(QByteArray("3")));
    QCOMPARE(library.reads, 3);
  }

  void anUnchangedLibraryIsReadOnceForEveryRequestOfItsVersion() {
    Library library(true);
    auto first = start(library.answer);
    auto joined = start(library.answer);  // the running build read this very library
    library.gate->release();
    QTRY_VERIFY(first->ended() && joined->ended());
    QCOMPARE(joined->answer, std::optional(QByteArray("1")));
    QCOMPARE(library.reads, 1);

    // Later requests of the same version share the kept answer: nothing is read or written.
    std::vector<std::shared_ptr<Asked>> later;
    for (int i = 0; i < 2 * LinkLibraryAnswer::kAnswersPerTurn; ++i) later.push_back(start(library.answer));
    QTRY_VERIFY(std::all_of(later.begin(), later.end(), [](const auto& a) { return a->ended(); }));
    for (const auto& asked : later) QCOMPARE(asked->answer, std::optional(QByteArray("1")));
    QCOMPARE(library.reads, 1);

    // A change: the next request reads the library again, and one that comes while that build
    // runs at the same version joins it.
    library.version = 2;
    auto afterChange = start(library.answer);
    auto alongside = start(library.answer);
    QCOMPARE(library.reads, 2);
    library.version = 3;  // changes while the build runs: the next request waits for a new build
    auto afterSecondChange = start(library.answer);
    library.gate->release();
    QTRY_VERIFY(afterChange->ended() && alongside->ended());
    QCOMPARE(afterChange->answer, std::optional(QByteArray("2")));
    QCOMPARE(alongside->answer, std::optional(QByteArray("2")));
    library.gate->release();
    QTRY_VERIFY(afterSecondChange->ended());
    QCOMPARE(afterSecondChange->answer, std::optional(QByteArray("3")));
    QCOMPARE(library.reads, 3);
  }

  void aCrowdIsAnsweredAFewRequestsPerTurn() {
    Library library;
    auto first = start(library.answer);
    std::vector<std::shared_ptr<Asked>> crowd;
    for (int i = 0; i < 3 * LinkLibraryAnswer::kAnswersPerTurn + 5; ++i)
      crowd.push_back(start(library.answer));
    library.gate->release();
    QTRY_VERIFY(first->ended());
    library.gate->release();  // the crowd's build
    const auto endedCount = [&] {
      return static_cast<int>(
          std::count_if(crowd.begin(), crowd.end(), [](const auto& a) { return a->ended(); }));
    };
    int turns = 0, before = endedCount();
    QCOMPARE(before, 0);
    while (before < static_cast<int>(crowd.size()) && turns < 10'000) {
      QCoreApplication::processEvents();
      const int now = endedCount();
      QVERIFY2(now - before <= LinkLibraryAnswer::kAnswersPerTurn, qPrintable(QString::number(now - before)));
      before = now;
      ++turns;
    }
    QCOMPARE(before, static_cast<int>(crowd.size()));
    QVERIFY(turns >= 3);
    for (const auto& asked : crowd) QCOMPARE(asked->answer, std::optional(QByteArray("1")));
    QCOMPARE(library.reads, 2);
  }

  void aFailedBuildFailsOnlyItsOwnRequests() {
    Library library;
    library.failRead = true;
    auto unread = start(library.answer);
    QTRY_VERIFY(unread->ended());
    QCOMPARE(unread->error, std::optional(QString("the library cannot be read")));
    library.failRead = false;

    *library.failWrite = true;
    auto unwritten = start(library.answer);
    auto queued = start(library.answer);
    library.gate->release();
    QTRY_VERIFY(unwritten->ended());
    QVERIFY(unwritten->error.has_value());
    QVERIFY(!queued->ended());
    *library.failWrite = false;
    library.gate->release();
    QTRY_VERIFY(queued->ended());
    QCOMPARE(queued->answer, std::optional(QByteArray("1")));
  }

  void goingAwayFailsTheWaitingRequests() {
    auto library = std::make_unique<Library>();
    std::shared_ptr<QSemaphore> gate = library->gate;
    auto running = start(library->answer);
    auto queued = start(library->answer);
    library.reset();
    QTRY_VERIFY(running->ended() && queued->ended());
    QCOMPARE(running->error, std::optional(QString("the phone link's server stopped")));
    QCOMPARE(queued->error, std::optional(QString("the phone link's server stopped")));
    gate->release();  // the worker still writing ends unheard
  }
};

QTEST_GUILESS_MAIN(LinkLibraryAnswerTest)
#include "link_library_answer_test.moc"
