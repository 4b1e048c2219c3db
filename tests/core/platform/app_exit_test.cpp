/*
 * Checks the order in which the program shuts down: a close request is held back, the audio
 * engines and a running tag save are awaited, the settings are written, and then the window is
 * destroyed. The tests drive this through a fake window that lists its calls, a fake clock for the
 * engines' time-out, and gates that stand for stop operations of any length. Two further tests
 * build the exit's parts from a provider container and look at which stops it collects.
 */
#include <QtTest>

#include <QCoroTimer>
#include <QTemporaryDir>

#include "core/audio/audio_player_service.h"
#include "core/platform/app_exit.h"
#include "core/platform/desktop_hooks.h"
#include "core/prefs/prefs_writer.h"
#include "fake_window_service.h"
#include "support/fake_clock.h"
#include "support/posted_events.h"

using qlm::test::FakeClock;
using qlm::test::FakeWindowService;

namespace {

// A stop operation that finishes when the test opens the gate (or never). Its state outlives the
// test, since an operation that never finishes keeps running after it.
struct Gate {
  // Held by shared pointer from both the gate and the running coroutine, so a wait that is never
  // released still polls valid memory after the gate is gone.
  struct State {
    bool opened = false;
    bool started = false;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  bool started() const { return state->started; }
  void open() { state->opened = true; }
  // Hands the state to a static coroutine instead of being one itself: a member coroutine would
  // keep just `this`, which dangles once the rig is destroyed.
  qlm::Task<> wait() { return waitFor(state); }

 private:
  static qlm::Task<> waitFor(std::shared_ptr<State> state) {
    // Set before the first suspension, so a test can wait for the stop to have begun while the
    // gate is still closed.
    state->started = true;
    while (!state->opened) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
  }
};

// The member order matters: the store needs the folder, and the writer needs the store and the
// clock. The exit made here keeps references and lambdas into the rig, so the rig must stay in
// place and outlive it; the tests get this by declaring the rig first.
struct Rig {
  QTemporaryDir dir;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<qlm::PreferenceStore> store = qlm::PreferenceStore::open(dir.filePath("prefs.json"));
  qlm::PrefsWriter writer{store, clock};
  FakeWindowService window;
  Gate engine;
  Gate save;
  int stopCollections = 0;

  std::unique_ptr<qlm::AppExit> makeExit() {
    qlm::AppExitParts parts{window, *clock,
                            [this] {
                              // Counts how often the exit asks for the engines' stops, which shows
                              // whether several close requests share one shutdown.
                              ++stopCollections;
                              std::vector<qlm::Task<>> stops;
                              stops.push_back(engine.wait());
                              return stops;
                            },
                            [this] { return &writer; },
                            [this]() -> std::optional<qlm::Task<>> { return save.wait(); }};
    auto exit = std::make_unique<qlm::AppExit>(std::move(parts));
    exit->start();
    return exit;
  }
  double storedVolume() {
    // Opens the file again instead of asking `store`, so that the test looks at what was written
    // out; -1 means that no volume is there.
    return qlm::PreferenceStore::open(dir.filePath("prefs.json"))->getDouble("player_volume").value_or(-1);
  }
};

}  // namespace

class AppExitTest : public QObject {
  Q_OBJECT
 private slots:
  void theCloseButtonIsHeldBackUntilTheEnginesStopAndTheSettingsAreWritten() {
    Rig rig;
    rig.save.open();
    auto exit = rig.makeExit();
    QVERIFY(rig.window.preventClose);
    // A volume change just before closing.
    rig.writer.putDouble("player_volume", 42);
    // The clock does not move after this, so the three-second limit on the engines cannot be what
    // lets the window go.
    rig.clock->advance(100);
    rig.window.userCloses();
    QTRY_VERIFY(rig.engine.started());
    QVERIFY(!rig.window.calls.contains("closed by itself"));
    QVERIFY(!rig.window.calls.contains("destroy"));
    rig.engine.open();
    QTRY_VERIFY(rig.window.calls.contains("destroy"));
    QCOMPARE(rig.storedVolume(), 42.0);
  }

  void anEngineThatNeverStopsHoldsTheWindowThreeSeconds() {
    Rig rig;
    rig.save.open();
    auto exit = rig.makeExit();
    // Must be announced before the warning is logged, and the test fails if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, "quit: could not stop the audio engines: timed out after 3 s");
    rig.window.userCloses();
    // The clock is moved once the stop has begun, since time that passed earlier would not count
    // towards its limit.
    QTRY_VERIFY(rig.engine.started());
    rig.clock->advance(2999);
    QVERIFY(qlm::test::handlePostedEvents());  // just before the time-out nothing may close the window
    QVERIFY(!rig.window.calls.contains("destroy"));
    rig.clock->advance(1);
    QTRY_VERIFY(rig.window.calls.contains("destroy"));
  }

  void everyRequestSharesOneStop() {
    Rig rig;
    rig.save.open();
    auto exit = rig.makeExit();
    rig.window.userCloses();
    rig.window.userCloses();
    auto trayQuit = exit->quit();
    rig.engine.open();
    // Two presses of the close button and one quit make three requests; each destroys the window
    // when the shared stop ends, though the stops were collected once.
    QTRY_COMPARE(rig.window.calls.count("destroy"), 3);
    QCOMPARE(rig.stopCollections, 1);
    // Stopped: a later request closes at once.
    rig.window.userCloses();
    QTRY_COMPARE(rig.window.calls.count("destroy"), 4);
    QCOMPARE(rig.stopCollections, 1);
  }

  // A tag save that has begun writes its file and then its record; the window, and with it the
  // program, waits for both, past the engines' limit, and the settings are written after it.
  void aSaveThatHasBegunHoldsTheWindowUntilItEnds() {
    Rig rig;
    // The save gate is left closed here, unlike in the tests above, so the save is what the exit
    // has to wait for.
    auto exit = rig.makeExit();
    rig.writer.putDouble("player_volume", 42);
    rig.window.userCloses();
    QTRY_VERIFY(rig.save.started());
    rig.engine.open();
    // More than three times the engines' limit; as the engine gate is already open, no time-out
    // warning is expected.
    rig.clock->advance(10000);
    // Real time, because the gates poll with a real 5 ms timer: it leaves room for the engine's
    // wait to end and for a premature close to show up.
    QTest::qWait(20);
    QVERIFY(!rig.window.calls.contains("destroy"));
    rig.save.open();
    QTRY_VERIFY(rig.window.calls.contains("destroy"));
    QCOMPARE(rig.storedVolume(), 42.0);
  }

  void aFailingSettingsWriteStillClosesTheWindow() {
    QTemporaryDir dir;
    auto clock = std::make_shared<FakeClock>();
    // The preference file cannot be written: its folder is a file.
    QFile blocker(dir.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto store = qlm::PreferenceStore::open(dir.filePath("blocked/prefs.json"));
    qlm::PrefsWriter writer(store, clock);
    writer.putDouble("player_volume", 10);
    FakeWindowService window;
    // There are no engines to stop and the save callback is left out, so the failing settings
    // write is the one step that could hold the window.
    qlm::AppExit exit({window, *clock, [] { return std::vector<qlm::Task<>>{}; }, [&] { return &writer; }});
    exit.start();
    // Matches just the start of the message, as the rest is the text of the error.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^quit: could not save the settings: "));
    window.userCloses();
    QTRY_VERIFY(window.calls.contains("destroy"));
  }

  void servicesThatWereNeverMadeAreNotMadeForTheExit() {
    qlm::ProviderContainer container;
    FakeWindowService window;
    // The window lives on the stack, so the shared pointer gets a deleter that does nothing.
    container.override(qlm::windowServiceProvider,
                       std::shared_ptr<qlm::WindowService>(&window, [](auto*) {}));
    auto hooks = std::make_shared<qlm::DesktopHooks>();
    int proberCloses = 0;
    // The hook is asked once and answers with no task, which must add nothing to the list of
    // stops.
    hooks->closeDurationProber = [&]() -> std::optional<qlm::Task<>> {
      ++proberCloses;
      return std::nullopt;  // never made
    };
    container.override(qlm::desktopHooksProvider, hooks);
    qlm::AppExitParts parts = qlm::appExitPartsFrom(container);
    // Collecting the stops and asking for the writer come before the `has` checks, because these
    // two calls are the ones that could create the services by accident.
    QVERIFY(parts.stopEngines().empty());
    QCOMPARE(proberCloses, 1);
    QVERIFY(parts.prefsWriter() == nullptr);
    QVERIFY(!container.has(qlm::playerServiceProvider));
    QVERIFY(!container.has(qlm::prefsWriterProvider));
  }

  // Quitting during a backup stops its job together with the engines, so that it leaves no
  // ".part" behind and no thread running past the application; a phone-share exchange is ended
  // with them, so that its temporary folders go.
  void aRunningBackupJobOrPhoneShareIsStoppedWithTheEngines_data() {
    QTest::addColumn<bool>("phoneShare");
    QTest::newRow("backup job") << false;
    QTest::newRow("phone share") << true;
  }
  void aRunningBackupJobOrPhoneShareIsStoppedWithTheEngines() {
    QFETCH(bool, phoneShare);
    qlm::ProviderContainer container;
    FakeWindowService window;
    container.override(qlm::windowServiceProvider,
                       std::shared_ptr<qlm::WindowService>(&window, [](auto*) {}));
    auto hooks = std::make_shared<qlm::DesktopHooks>();
    hooks->closeDurationProber = []() -> std::optional<qlm::Task<>> { return std::nullopt; };
    bool stopped = false;
    const auto stop = [&stopped]() -> std::optional<qlm::Task<>> {
      // The flag is a parameter and not a capture: the closure is a temporary that ends with the
      // statement, while parameters are kept in the coroutine's frame.
      return [](bool& flag) -> qlm::Task<> {
        flag = true;
        co_return;
      }(stopped);
    };
    (phoneShare ? hooks->stopPhoneShare : hooks->stopBackupJobs) = stop;
    container.override(qlm::desktopHooksProvider, hooks);
    std::vector<qlm::Task<>> stops = qlm::appExitPartsFrom(container).stopEngines();
    // The prober has nothing to stop, so the one task comes from the hook under test.
    QCOMPARE(stops.size(), size_t(1));
    // Nothing has run the event loop or awaited the task, so the stop must begin as soon as it is
    // collected.
    QVERIFY(stopped);
  }

  void disposeGivesTheCloseButtonBack() {
    Rig rig;
    auto exit = rig.makeExit();
    exit->dispose();
    QVERIFY(!rig.window.preventClose);
    rig.window.userCloses();
    // Comparing the whole list also rules out a "destroy" next to the window's own close.
    QCOMPARE(rig.window.calls, QStringList{"closed by itself"});
  }
};

QTEST_GUILESS_MAIN(AppExitTest)
#include "app_exit_test.moc"
