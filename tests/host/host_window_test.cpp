/*
 * Runs the host window on a real engine and checks when it becomes visible and what forwarded
 * files do to it. Each test makes the engine first, as the window works on it by reference, and
 * then calls open(). Tests that need a visible window also load a small scene, since without one
 * no first frame comes. Files leave over the "qlm/open_files" channel, where a test can listen in
 * the application's place.
 */
#include <QtTest>

#include <QQuickView>
#include <QTemporaryDir>

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "host/host_window.h"

namespace {

void showRoot(qlm::Engine& engine, const QTemporaryDir& dir) {
  QFile qml(dir.filePath("Root.qml"));
  QVERIFY(qml.open(QIODevice::WriteOnly));
  qml.write("import QtQuick\nRectangle { color: \"black\" }\n");
  // Closing flushes the buffered text, so the engine finds the complete scene on disk.
  qml.close();
  engine.setRoot(QUrl::fromLocalFile(qml.fileName()));
}

}  // namespace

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
    // The spy is connected before the scene is set, so that it cannot miss an early frame.
    QSignalSpy drawn(&engine.window(), &QQuickWindow::frameSwapped);
    showRoot(engine, dir);
    QVERIFY(!engine.window().isVisible());
    QTRY_VERIFY(engine.window().isVisible());
    QTRY_VERIFY(drawn.count() >= 1);
  }

  void forwardedFilesBecomeOneOpenCallAndNothingIsSentForNone() {
    qlm::Engine engine;
    qlm::host::HostWindow window(engine);
    window.open();
    // Declared before the channel, whose handler holds it by reference, so it is destroyed after
    // the channel.
    QList<qlm::MethodCall> calls;
    qlm::MethodChannel channel(engine.messenger(), "qlm/open_files");
    channel.setMethodCallHandler([&](const qlm::MethodCall& call, qlm::MethodResult result) {
      calls.append(call);
      result.success();
    });

    window.handleForwardedFiles({"/music/a.mp3", "/music/Été.flac"});
    window.handleForwardedFiles({});
    QTRY_COMPARE(calls.size(), 1);
    // One more round of events gives a wrongly sent call for the empty list the chance to arrive
    // before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().method, QString("open"));
    QCOMPARE(calls.first().arguments.toList(), (QVariantList{"/music/a.mp3", "/music/Été.flac"}));
  }

  void forwardedFilesBringAMinimisedWindowBack() {
    qlm::Engine engine;
    qlm::host::HostWindow window(engine);
    window.open();
    QTemporaryDir dir;
    showRoot(engine, dir);
    QTRY_VERIFY(engine.window().isVisible());
    engine.window().showMinimized();
    // An empty list sends no call, but it still has to bring the window back.
    window.handleForwardedFiles({});
    QVERIFY(!(engine.window().windowStates() & Qt::WindowMinimized));
    QVERIFY(engine.window().isVisible());
  }

  void filesForwardedBeforeTheApplicationListensWait() {
    qlm::Engine engine;
    qlm::host::HostWindow window(engine);
    window.open();
    // Nobody handles the channel yet, so the three calls have to stay queued as three messages,
    // neither merged nor replaced by the latest.
    for (int i = 0; i < 3; ++i) window.handleForwardedFiles({QByteArray("/music/") + QByteArray::number(i)});
    QCOMPARE(engine.messenger().pendingCount("qlm/open_files"), 3);
  }
};

// Real windows need a GUI application object, which the guiless variant of this macro does not
// create.
QTEST_MAIN(HostWindowTest)
#include "host_window_test.moc"
