// Awaiting through guarded(owner, work): the coroutine goes on after the await only while its
// owner lives; an owner destroyed meanwhile unwinds it (and whoever awaits it) without running a
// line that could touch the owner. Under ASan a missed guard is a use after free in these tests.

#include <QFuture>
#include <QPromise>
#include <QtTest>
#include <optional>

#include "core/ui/background_task.h"
#include "core/utils/guarded.h"

using namespace qlm;

namespace {

/// What the test sees of a coroutine, kept outside every owner so that it can be read after one
/// has gone.
struct Trace {
  enum class End { running, normally, ownerGone, failed };
  End end = End::running;
  std::optional<int> value;
  QString failure;
  bool carriesFailure = false;
  int localsDestroyed = 0;
};

/// A local of the coroutine's frame: its destruction shows that the frame was unwound.
struct Local {
  Trace& trace;
  ~Local() { ++trace.localsDestroyed; }
};

/// Work that ends when the test opens its gate, with 7 or with a failure.
Task<int> sevenOrFailure(QFuture<void> gate, bool fail) {
  co_await gate;
  if (fail) throw std::runtime_error("the disk went away");
  co_return 7;
}

class QtOwner : public QObject {
 public:
  const QObject* guard() const { return this; }
  int seen = 0;
};

class PlainOwner {
 public:
  const Lifetime& guard() const { return lifetime_; }
  int seen = 0;

 private:
  Lifetime lifetime_;
};

/// An owner's coroutine as the app writes them: it uses the owner after the await and in its
/// failure handler.
template <class Owner>
Task<> readInto(Owner* owner, QFuture<void> gate, bool fail, Trace& trace) {
  const Local local{trace};
  try {
    const int value = co_await guarded(owner->guard(), sevenOrFailure(gate, fail));
    owner->seen = value;
    trace.value = value;
  } catch (const std::exception& e) {
    owner->seen = -1;
    trace.failure = QString::fromUtf8(e.what());
  }
}

/// Two levels of the owner's own coroutines: only the inner await is guarded.
template <class Owner>
Task<int> innerStep(Owner* owner, QFuture<void> gate, Trace& trace) {
  const Local local{trace};
  const int value = co_await guarded(owner->guard(), sevenOrFailure(gate, false));
  owner->seen = value;
  co_return value + 1;
}

template <class Owner>
Task<> outerStep(Owner* owner, QFuture<void> gate, Trace& trace) {
  const Local local{trace};
  try {
    const int value = co_await innerStep(owner, gate, trace);
    owner->seen = value;
    trace.value = value;
  } catch (const std::exception&) {
    owner->seen = -1;
    trace.failure = QStringLiteral("caught");
  }
}

/// The caller of an owner's coroutine, itself not owned: records how the awaited task ended.
Task<> awaitRecording(Task<> task, Trace& trace) {
  try {
    co_await std::move(task);
    trace.end = Trace::End::normally;
  } catch (const OwnerGone& gone) {
    trace.end = Trace::End::ownerGone;
    trace.carriesFailure = gone.failure != nullptr;
  } catch (...) {
    trace.end = Trace::End::failed;
  }
}

struct Gate {
  QPromise<void> promise;
  Gate() { promise.start(); }
  QFuture<void> future() { return promise.future(); }
  void open() { promise.finish(); }
};

enum class OwnerKind { qobject, plain };

}  // namespace

Q_DECLARE_METATYPE(OwnerKind)

class GuardedTest : public QObject {
  Q_OBJECT

  // Runs readInto (or outerStep when `nested`) on a fresh owner, destroying the owner before the
  // work ends when `ownerGoes`; `seen` is what the owner was given, when it is left.
  template <class Owner>
  static Trace run(bool nested, bool fail, bool ownerGoes, int& seen) {
    Trace trace;
    Gate gate;
    auto owner = std::make_unique<Owner>();
    Task<> running = awaitRecording(nested ? outerStep(owner.get(), gate.future(), trace)
                                           : readInto(owner.get(), gate.future(), fail, trace),
                                    trace);
    if (ownerGoes) owner.reset();
    gate.open();
    [&] { QTRY_VERIFY(trace.end != Trace::End::running); }();
    seen = owner ? owner->seen : 0;
    return trace;
  }

 private slots:
  void theCoroutineGoesOnOnlyWhileItsOwnerLives_data() {
    QTest::addColumn<OwnerKind>("kind");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<bool>("ownerGoes");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("localsDestroyed");
    QTest::addColumn<int>("seen");
    QTest::addColumn<bool>("carriesFailure");
    const auto normally = int(Trace::End::normally), gone = int(Trace::End::ownerGone);
    for (const auto& [kind, name] :
         {std::pair{OwnerKind::qobject, "a QObject"}, {OwnerKind::plain, "a lifetime"}}) {
      const QByteArray k(name);
      QTest::newRow(k + ": alive, the value comes back")
          << kind << false << false << false << normally << 7 << QString() << 1 << 7 << false;
      QTest::newRow(k + ": alive, the failure reaches its handler")
          << kind << false << true << false << normally << 0 << QStringLiteral("the disk went away") << 1
          << -1 << false;
      QTest::newRow(k + ": gone, nothing after the await runs")
          << kind << false << false << true << gone << 0 << QString() << 1 << 0 << false;
      QTest::newRow(k + ": gone, a failure does not reach its handler but goes on up")
          << kind << false << true << true << gone << 0 << QString() << 1 << 0 << true;
      QTest::newRow(k + ": nested, alive")
          << kind << true << false << false << normally << 8 << QString() << 2 << 8 << false;
      QTest::newRow(k + ": nested, gone: both levels unwind")
          << kind << true << false << true << gone << 0 << QString() << 2 << 0 << false;
    }
  }

  void theCoroutineGoesOnOnlyWhileItsOwnerLives() {
    QFETCH(OwnerKind, kind);
    QFETCH(bool, nested);
    QFETCH(bool, fail);
    QFETCH(bool, ownerGoes);
    int seen = 0;
    const Trace trace = kind == OwnerKind::qobject ? run<QtOwner>(nested, fail, ownerGoes, seen)
                                                   : run<PlainOwner>(nested, fail, ownerGoes, seen);
    QTEST(int(trace.end), "end");
    QTEST(trace.value.value_or(0), "value");
    QTEST(trace.failure, "failure");
    QTEST(trace.localsDestroyed, "localsDestroyed");
    QTEST(seen, "seen");
    QTEST(trace.carriesFailure, "carriesFailure");
  }

  void aFutureIsGuardedLikeATask() {
    QtOwner owner;
    QPromise<int> promise;
    promise.start();
    std::optional<int> got;
    auto reading = [](QtOwner& o, QFuture<int> f, std::optional<int>& out) -> Task<> {
      out = co_await guarded(&o, f);
    };
    Task<> running = reading(owner, promise.future(), got);
    promise.addResult(5);
    promise.finish();
    QTRY_COMPARE(got, std::optional(5));
  }

  void workWhoseOwnerWentEndsQuietlyInTheBackground() {
    QTest::failOnWarning(QRegularExpression(".*"));
    Trace trace;
    Gate gate;
    auto owner = std::make_unique<QtOwner>();
    runInBackground(readInto(owner.get(), gate.future(), false, trace), lcDb, QStringLiteral("read"));
    owner.reset();
    gate.open();
    QTRY_COMPARE(trace.localsDestroyed, 1);
    QVERIFY(!trace.value);
  }

  void aFailureOfWorkWhoseOwnerWentIsStillLogged() {
    Trace trace;
    Gate gate;
    auto owner = std::make_unique<PlainOwner>();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("read failed: the disk went away"));
    runInBackground(readInto(owner.get(), gate.future(), true, trace), lcDb, QStringLiteral("read"));
    owner.reset();
    gate.open();
    QTRY_COMPARE(trace.localsDestroyed, 1);
    QVERIFY(trace.failure.isEmpty());
  }

  // A server awaiting an owner's handler goes on: the unwinding stops there, a failure does not.
  void codeOutsideTheOwnerHearsOnlyOfAFailure() {
    for (const bool fail : {false, true}) {
      Trace trace, outside;
      Gate gate;
      auto owner = std::make_unique<QtOwner>();
      Task<> running =
          awaitRecording(endingWithItsOwner(readInto(owner.get(), gate.future(), fail, trace)), outside);
      owner.reset();
      gate.open();
      QTRY_VERIFY(outside.end != Trace::End::running);
      QCOMPARE(outside.end, fail ? Trace::End::failed : Trace::End::normally);
      QCOMPARE(trace.localsDestroyed, 1);
    }
  }

  void aWatchTellsWhenItsLifetimeEnded() {
    auto lifetime = std::make_unique<Lifetime>();
    const LifetimeWatch early = lifetime->watch();
    QVERIFY(!early.ended());
    lifetime->end();
    QVERIFY(early.ended());
    QVERIFY(lifetime->watch().ended());
    const LifetimeWatch late = std::make_unique<Lifetime>()->watch();
    QVERIFY(late.ended());
  }
};

QTEST_GUILESS_MAIN(GuardedTest)
#include "guarded_test.moc"
