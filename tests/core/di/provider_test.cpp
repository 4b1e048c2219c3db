/*
 * Checks a container that builds shared objects on demand from provider constants. A provider
 * either carries a factory or has to be overridden with a ready object. A factory receives the
 * container and reads its own dependencies through it, so one read can build a chain of objects.
 * What is built or overridden belongs to that container alone.
 */
#include <QtTest>

#include "core/di/provider.h"

namespace {

struct Counter {
  int value = 0;
};
// Keeps a reference to the container's counter, not a copy, so the counter must outlive it.
struct Doubler {
  explicit Doubler(Counter& c) : source(c) {}
  int value() const { return source.value * 2; }
  Counter& source;
};

// Shared by all tests and containers, so a test that checks it sets it to 0 first.
int counterFactoryRuns = 0;
const qlm::Provider<Counter> fixedCounterProvider{"fixedCounterProvider"};
const qlm::Provider<Counter> lazyCounterProvider{"lazyCounterProvider", [](qlm::ProviderContainer&) {
                                                   ++counterFactoryRuns;
                                                   return std::make_shared<Counter>(Counter{7});
                                                 }};
const qlm::Provider<Doubler> doublerProvider{"doublerProvider", [](qlm::ProviderContainer& c) {
                                               return std::make_shared<Doubler>(c.read(fixedCounterProvider));
                                             }};
extern const qlm::Provider<Counter> selfReadingProvider;
// The factory asks for the object it is itself building, the shortest possible dependency cycle.
const qlm::Provider<Counter> selfReadingProvider{
    "selfReadingProvider", [](qlm::ProviderContainer& c) { return c.shared(selfReadingProvider); }};

}  // namespace

class ProviderTest : public QObject {
  Q_OBJECT
 private slots:
  void fixedProviderFailsWithItsNameWhenUnset() {
    qlm::ProviderContainer c;
    try {
      c.read(fixedCounterProvider);
      QFAIL("expected ProviderMissing");
    } catch (const qlm::ProviderMissing& e) {
      QCOMPARE(QString(e.what()), QString("fixedCounterProvider must be overridden"));
    }
    // A dependent provider fails the same way and leaves nothing half-made behind.
    QVERIFY_THROWS_EXCEPTION(qlm::ProviderMissing, c.read(doublerProvider));
    QVERIFY(!c.has(doublerProvider));
  }

  void lazyProviderIsCreatedOnceOnFirstRead() {
    counterFactoryRuns = 0;
    qlm::ProviderContainer c;
    QCOMPARE(counterFactoryRuns, 0);
    QCOMPARE(c.read(lazyCounterProvider).value, 7);
    // read hands out a reference to the shared object, so the 9 is still there on the next read.
    c.read(lazyCounterProvider).value = 9;
    QCOMPARE(c.read(lazyCounterProvider).value, 9);
    QCOMPARE(counterFactoryRuns, 1);
  }

  void overrideFeedsDependentsAndEachContainerIsSeparate() {
    qlm::ProviderContainer a, b;
    a.override(fixedCounterProvider, std::make_shared<Counter>(Counter{21}));
    b.override(fixedCounterProvider, std::make_shared<Counter>(Counter{1}));
    QCOMPARE(a.read(doublerProvider).value(), 42);
    QCOMPARE(b.read(doublerProvider).value(), 2);
    // An override also takes the place of a factory: 3, not the factory's 7.
    a.override(lazyCounterProvider, std::make_shared<Counter>(Counter{3}));
    QCOMPARE(a.read(lazyCounterProvider).value, 3);
  }

  void aFactoryThatReadsItselfIsAnErrorNotARecursion() {
    qlm::ProviderContainer c;
    QVERIFY_THROWS_EXCEPTION(qlm::ProviderMissing, c.read(selfReadingProvider));
  }
};

QTEST_GUILESS_MAIN(ProviderTest)
#include "provider_test.moc"
