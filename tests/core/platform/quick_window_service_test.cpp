/*
 * Puts the window service on real Quick windows and checks both directions: options, moves and
 * close holds that go to the window, and moves, resizes and close requests that come back as
 * signals. Whether the window is already shown decides if options and moves are applied.
 */
#include <QtTest>

#include <QQuickView>
#include <QScreen>

#include "core/platform/quick_window_service.h"

class QuickWindowServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void aHiddenWindowTakesItsOptionsAndPlace() {
    QQuickView window;
    qlm::QuickWindowService service(window);
    // The first size is the window's own and the second its minimum; the flag between them asks
    // for centring, which is why `moveTo` sets the place here.
    service.applyOptions({QSizeF(700, 500), false, QSizeF(640, 480), "Quilmera"});
    service.moveTo(QPointF(30, 40));
    QCOMPARE(window.title(), QString("Quilmera"));
    QCOMPARE(window.minimumSize(), QSize(640, 480));
    QCOMPARE(service.bounds(), QRectF(30, 40, 700, 500));

    service.applyOptions({QSizeF(300, 200), true, QSizeF(100, 100), "Quilmera"});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Half a pixel of rounding in each direction adds up to 1.
    QVERIFY((service.bounds().center() - QRectF(area).center()).manhattanLength() <= 1);
    QCOMPARE(service.screenAreas().first(), QRectF(area));
  }

  void aShownWindowKeepsItsPlace() {
    QQuickView window;
    window.setGeometry(10, 10, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qlm::QuickWindowService service(window);
    // A window that is already visible must keep its geometry, so neither this size nor the move
    // below may take effect.
    service.applyOptions({QSizeF(700, 500), false, QSizeF(640, 480), "Other"});
    service.moveTo(QPointF(90, 90));
    QCOMPARE(window.geometry(), QRect(10, 10, 400, 300));
  }

  void theCloseButtonIsHeldBackWhileCloseIsPrevented() {
    QQuickView window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qlm::QuickWindowService service(window);
    QSignalSpy requests(&service, &qlm::WindowService::closeRequested);
    service.setPreventClose(true);
    window.close();
    // `close` delivers its event before it returns, so no waiting is needed.
    QCOMPARE(requests.count(), 1);
    QVERIFY(window.isVisible());

    // Closing for good goes through, without another request. (It also ends the program's event
    // loop, which a test does not run; the program's own test sees it exit.)
    service.destroy();
    QVERIFY(!window.isVisible());
    QCOMPARE(requests.count(), 1);
  }

  void movesAndResizesAreReported() {
    QQuickView window;
    qlm::QuickWindowService service(window);
    QSignalSpy moved(&service, &qlm::WindowService::moved);
    QSignalSpy resized(&service, &qlm::WindowService::resized);
    window.setPosition(123, 45);
    window.resize(640, 480);
    // At least one, since a platform may report a single change more than once.
    QVERIFY(moved.count() >= 1);
    QVERIFY(resized.count() >= 1);
  }
};

QTEST_MAIN(QuickWindowServiceTest)
#include "quick_window_service_test.moc"
