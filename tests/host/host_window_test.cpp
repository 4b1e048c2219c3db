#include <QtTest>

#include <QQuickView>
#include <QTemporaryDir>

#include "engine/engine.h"
#include "host/host_window.h"

class HostWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void theWindowStaysHiddenUntilTheFirstFrameIsReady() {
    qlm::Engine engine;
    qlm::host::HostWindow window(engine);
    window.open();
    QCOMPARE(engine.window().title(), QString("Quilmera"));
    QCOMPARE(engine.window().geometry(), QRect(10, 10, 1280, 720));
    QCoreApplication::processEvents();
    QVERIFY(!engine.window().isVisible());

    QTemporaryDir dir;
    QFile qml(dir.filePath("Root.qml"));
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write("import QtQuick\nRectangle { color: \"black\" }\n");
    qml.close();
    QSignalSpy drawn(&engine.window(), &QQuickWindow::frameSwapped);
    engine.setRoot(QUrl::fromLocalFile(qml.fileName()));
    QVERIFY(!engine.window().isVisible());
    QTRY_VERIFY(engine.window().isVisible());
    QTRY_VERIFY(drawn.count() >= 1);
  }
};

QTEST_MAIN(HostWindowTest)
#include "host_window_test.moc"
