/*
 * Drives a whole engine through its public calls: setting a root element from a QML file on disk,
 * the first-frame callback, failures of runApp, plugin registrars and a quit from QML. Each test
 * builds its own engine, so no root, callback or registrar carries over. What the engine defers is
 * seen when a test lets events run, through processEvents, QTRY_COMPARE or exec.
 */
#include <QtTest>

#include <QQuickItem>
#include <QTemporaryDir>

#include "engine/binary_messenger.h"
#include "engine/engine.h"

namespace {

// A root element for the tests, written into a temporary folder.
class QmlFile {
 public:
  explicit QmlFile(const QByteArray& text) {
    QFile file(dir_.filePath("Root.qml"));
    if (file.open(QIODevice::WriteOnly)) file.write(text);
  }
  QUrl url() const { return QUrl::fromLocalFile(dir_.filePath("Root.qml")); }

 private:
  // Root.qml is deleted together with this object, so it has to outlive any engine that may still
  // read url().
  QTemporaryDir dir_;
};

const QByteArray kRoot = "import QtQuick\nItem { property string themeMode: \"dark\" }\n";

}  // namespace

class EngineTest : public QObject {
  Q_OBJECT
 private slots:
  void theFirstFrameCallbackRunsOnceTheRootIsSet() {
    qlm::Engine engine;
    int frames = 0;
    engine.setFirstFrameCallback([&] { ++frames; });
    QCoreApplication::processEvents();
    QCOMPARE(frames, 0);
    QVERIFY(!engine.window().isVisible());

    QmlFile root(kRoot);
    engine.setRoot(root.url(), {{"themeMode", "light"}});
    QCOMPARE(frames, 0);  // the root element finishes first
    QTRY_COMPARE(frames, 1);
    QCOMPARE(engine.root()->property("themeMode").toString(), QString("light"));

    // Replacing the root must not run the callback again: the count stays at 1 after the pending
    // events.
    engine.setRoot(root.url());
    QCoreApplication::processEvents();
    QCOMPARE(frames, 1);
  }

  void aRootThatCannotBeMadeFailsWithQmlsError() {
    QmlFile broken("import QtQuick\nItem { undefinedProperty: 1 }\n");
    qlm::Engine engine;
    bool framed = false;
    engine.setFirstFrameCallback([&] { framed = true; });
    try {
      engine.setRoot(broken.url());
      QFAIL("expected EngineError");
    } catch (const qlm::EngineError& e) {
      QVERIFY2(QString(e.what()).contains("undefinedProperty"), e.what());
    }
    QCoreApplication::processEvents();
    QVERIFY(!framed);
  }

  void runAppFailsClearlyWithoutALibraryOrEntryPoint() {
    qlm::Engine engine;
    QVERIFY_THROWS_EXCEPTION(qlm::EngineError, engine.runApp({}, "/nonexistent/libapp.so"));
    // The engine's own library is loadable but exports no application entry point.
    const QString engineLibrary = QCoreApplication::applicationDirPath() + "/libqlm_engine.so";
    try {
      engine.runApp({}, engineLibrary);
      QFAIL("expected EngineError");
    } catch (const qlm::EngineError& e) {
      QVERIFY2(QString(e.what()).contains("qlm_app_main"), e.what());
    }
  }

  void registrarsAreOnePerPluginInOrder() {
    qlm::Engine engine;
    qlm::PluginRegistrar& tray = engine.registrarFor("tray");
    engine.registrarFor("window_manager");
    // Asked again after a second registrar was made, so the equal address also shows that adding
    // one does not move the first.
    QCOMPARE(&engine.registrarFor("tray"), &tray);
    QCOMPARE(tray.pluginName(), QString("tray"));
    QCOMPARE(&tray.messenger(), &engine.messenger());
    QCOMPARE(engine.registeredPlugins(), (QStringList{"tray", "window_manager"}));
  }

  void qtQuitEndsTheEventLoop() {
    qlm::Engine engine;
    QmlFile root(kRoot);
    engine.setRoot(root.url());
    // A zero timer fires once exec() is running; a quit emitted before that would be lost.
    QTimer::singleShot(0, &engine, [&] { emit engine.qmlEngine().quit(); });
    // If quit never reaches the loop, exit code 3 ends the test as a failure instead of a hang.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
    QCOMPARE(QCoreApplication::exec(), 0);
  }
};

QTEST_MAIN(EngineTest)
#include "engine_test.moc"
