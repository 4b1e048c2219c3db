/*
 * Checks how a stored window rectangle is read, judged against the screens, applied at startup and
 * saved again. The first tests call the pure functions for the acceptance rule and the text form.
 * The later ones run configureWindow and WindowBoundsSaver against a fake window and a real
 * preference file. The saver's delay is driven by a fake clock, so no test waits for real time to
 * pass it.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "core/platform/window_bounds.h"
#include "core/platform/window_bounds_saver.h"
#include "core/platform/window_placement.h"
#include "core/prefs/preference_store.h"
#include "fake_window_service.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

using qlm::test::FakeWindowService;

// Test tables carry their cells as QVariant, which needs the optional rectangle to be a known meta
// type.
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

const QList<QRectF> kFullHd{QRectF(0, 0, 1920, 1040)};
const QList<QRectF> kSmall{QRectF(0, 0, 1280, 720)};

}  // namespace

class WindowBoundsTest : public QObject {
  Q_OBJECT
 private slots:
  void theAcceptanceRule_data() {
    QTest::addColumn<QRectF>("stored");
    QTest::addColumn<QList<QRectF>>("screens");
    QTest::addColumn<std::optional<QRectF>>("placed");
    const QRectF stored(100, 80, 1400, 900);
    // Spans x 100 to 1500 and y 80 to 980, wholly inside 1920 by 1040, so it comes back unchanged.
    QTest::newRow("fits") << stored << kFullHd << std::optional<QRectF>(stored);
    // Width and height are each cut to the screen's, 1400 to 1280 and 900 to 720. The corner stays
    // at (100, 80), so the result may still reach past the right and bottom edges.
    QTest::newRow("smaller screen: size cut, place kept")
        << stored << kSmall << std::optional<QRectF>(QRectF(100, 80, 1280, 720));
    // The screen ends at x 1920 and the window begins at 1850, which leaves a strip of 70 units.
    // Too little of it would show, so no rectangle is returned.
    QTest::newRow("70 units visible: rejected")
        << QRectF(1850, 80, 1400, 900) << kFullHd << std::optional<QRectF>();
    QTest::newRow("title bar 30 units above the screen: rejected")
        << QRectF(100, -30, 1400, 900) << kFullHd << std::optional<QRectF>();
    // With no screen to measure against there is nothing to reject or cut, so even a far-off place
    // is kept.
    QTest::newRow("no screens: taken as it is") << QRectF(5000, 5000, 800, 600) << QList<QRectF>{}
                                                << std::optional<QRectF>(QRectF(5000, 5000, 800, 600));
    // The window starts at x 2000, beyond the first screen's edge at 1920, so just the second
    // screen can accept it. There it spans 2000 to 3000 within 1920 to 3200. One accepting screen
    // is enough.
    QTest::newRow("the second screen accepts")
        << QRectF(2000, 100, 1000, 700)
        << QList<QRectF>{QRectF(0, 0, 1920, 1040), QRectF(1920, 0, 1280, 1024)}
        << std::optional<QRectF>(QRectF(2000, 100, 1000, 700));
  }
  void theAcceptanceRule() {
    QFETCH(QRectF, stored);
    QFETCH(QList<QRectF>, screens);
    QFETCH(std::optional<QRectF>, placed);
    QCOMPARE(qlm::acceptWindowBounds(stored, screens), placed);
  }

  void theStoredForm_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<std::optional<QRectF>>("parsed");
    QTest::newRow("four numbers") << QStringList{"100.0", "80.0", "1400.0", "900.0"}
                                  << std::optional<QRectF>(QRectF(100, 80, 1400, 900));
    QTest::newRow("fractions and negatives") << QStringList{"-30.5", "0.25", "1180.0", "760.0"}
                                             << std::optional<QRectF>(QRectF(-30.5, 0.25, 1180, 760));
    QTest::newRow("three entries") << QStringList{"1", "2", "3"} << std::optional<QRectF>();
    QTest::newRow("not a number") << QStringList{"1", "2", "wide", "4"} << std::optional<QRectF>();
    // Reading "inf" as a number is not enough: each of the four values must also be finite.
    QTest::newRow("infinite") << QStringList{"1", "2", "inf", "4"} << std::optional<QRectF>();
  }
  void theStoredForm() {
    QFETCH(QStringList, stored);
    QFETCH(std::optional<QRectF>, parsed);
    QCOMPARE(qlm::parseWindowBounds(stored), parsed);
    // Whatever could be parsed must survive being formatted and parsed again, or a window would
    // drift between runs. Rejected rows have no rectangle to format.
    if (parsed) QCOMPARE(qlm::parseWindowBounds(qlm::formatWindowBounds(*parsed)), parsed);
  }

  void numbersAreWrittenShortWithADecimalPoint() {
    // Whole numbers keep one decimal, 100 becoming "100.0", and others get no padding, as in
    // "760.5". The 0.1 below must not show the digits of its inexact binary value.
    QCOMPARE(qlm::formatWindowBounds(QRectF(100, -30, 1180, 760.5)),
             (QStringList{"100.0", "-30.0", "1180.0", "760.5"}));
    QCOMPARE(qlm::shortestDecimal(0.1), QString("0.1"));
  }

  void aFittingStoredPlaceIsUsed() {
    QTemporaryDir dir;
    auto store = qlm::PreferenceStore::open(dir.filePath("p.json"));
    qlm::test::runTask(store->setStringList("window_bounds", {"100.0", "80.0", "1400.0", "900.0"}));
    FakeWindowService window;
    // The stored 1400 by 900 is larger than this screen, so the test also shows that the cut size,
    // not the stored one, reaches the window.
    window.screens = kSmall;
    qlm::configureWindow(window, *store);
    QVERIFY(window.options);
    QCOMPARE(window.options->centred, false);
    QCOMPARE(window.options->size, QSizeF(1280, 720));
    QCOMPARE(window.options->minimumSize, QSizeF(940, 620));
    QCOMPARE(window.options->title, QString("Quilmera"));
    QCOMPARE(window.place, QRectF(100, 80, 1280, 720));
    // The size travels in the options, while the place needs a separate move. That is the single
    // further call expected.
    QCOMPARE(window.calls, (QStringList{"move"}));
  }

  void anUnusableOrRejectedPlaceGivesTheCentredDefault_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("absent") << QStringList{};
    QTest::newRow("three entries") << QStringList{"1.0", "2.0", "3.0"};
    // The same 70-unit strip on the full HD screen as in the rule's table, this time read from the
    // preferences.
    QTest::newRow("off every screen") << QStringList{"1850.0", "80.0", "1400.0", "900.0"};
  }
  void anUnusableOrRejectedPlaceGivesTheCentredDefault() {
    QFETCH(QStringList, stored);
    QTemporaryDir dir;
    auto store = qlm::PreferenceStore::open(dir.filePath("p.json"));
    // The "absent" row leaves the key unwritten instead of storing an empty list.
    if (!stored.isEmpty()) qlm::test::runTask(store->setStringList("window_bounds", stored));
    FakeWindowService window;
    window.screens = kFullHd;
    qlm::configureWindow(window, *store);
    QCOMPARE(window.options->centred, true);
    QCOMPARE(window.options->size, QSizeF(1180, 760));
    // Centring is left to the options; a move here would override it.
    QVERIFY(window.calls.isEmpty());
  }

  void aDragIsSavedOnce500msAfterTheLastMove() {
    QTemporaryDir dir;
    auto store = qlm::PreferenceStore::open(dir.filePath("p.json"));
    auto clock = std::make_shared<qlm::test::FakeClock>();
    FakeWindowService window;
    qlm::WindowBoundsSaver saver(window, store, clock);
    // Ten moves come 100 ms apart, the last to x 90. By the end 1000 ms have passed since the
    // first, so a delay that did not restart with each move would already have saved.
    for (int x = 0; x < 10; ++x) {
      window.userMoves(QPointF(x * 10, 50));
      clock->advance(100);
    }
    QVERIFY(!store->contains("window_bounds"));
    // A resize restarts the same wait as a move. The save falls due 500 ms after it, at 499 + 1,
    // and takes the latest place and size together.
    window.userResizes(QSizeF(1000, 700));
    clock->advance(499);
    QVERIFY(!store->contains("window_bounds"));
    clock->advance(1);
    QCOMPARE(store->getStringList("window_bounds").value_or(QStringList{}),
             (QStringList{"90.0", "50.0", "1000.0", "700.0"}));
    QVERIFY(!saver.hasPendingSave());
  }

  void closingWhileASaveWaitsWritesItAtOnce() {
    QTemporaryDir dir;
    auto store = qlm::PreferenceStore::open(dir.filePath("p.json"));
    auto clock = std::make_shared<qlm::test::FakeClock>();
    FakeWindowService window;
    qlm::WindowBoundsSaver saver(window, store, clock);
    window.userResizes(QSizeF(1100, 800));
    // Just 200 of the 500 ms have passed, so the save is still waiting when the window closes.
    clock->advance(200);
    window.userCloses();
    // The open store shows the value as soon as the close is handled. The file may follow a little
    // later, which is why the check after this one polls a freshly opened store.
    QCOMPARE(store->getStringList("window_bounds").value_or(QStringList{}),
             (QStringList{"0.0", "0.0", "1100.0", "800.0"}));
    // And it reaches the file.
    QTRY_COMPARE(qlm::PreferenceStore::open(dir.filePath("p.json"))
                     ->getStringList("window_bounds")
                     .value_or(QStringList{}),
                 (QStringList{"0.0", "0.0", "1100.0", "800.0"}));
  }
};

QTEST_GUILESS_MAIN(WindowBoundsTest)
#include "window_bounds_test.moc"
