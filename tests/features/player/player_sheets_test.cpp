// The speed sheet, the sleep-timer sheet and the countdown beside the seek bar, as a user meets
// them: what they show for a speed or a running timer, what a chip, the slider, the wheels and the
// buttons do, and when the sheet closes. Also the player's view behind them: the More menu's
// entries, the Equalizer button's light and the volume popover's percentage.

#include <QScopeGuard>
#include <QtTest>

#include "core/l10n/l10n.h"
#include "core/playback/eq_controller.h"
#include "core/playback/playback_speed.h"
#include "core/playback/player_volume.h"
#include "core/playback/sleep_timer_controller.h"
#include "core/theme/paced_clock.h"
#include "features/library/tag_edit/edit_track_sheets.h"
#include "features/player/player_state.h"
#include "shared/widgets/slider_math.h"
#include "support/fake_clock.h"
#include "support/item_stillness.h"
#include "support/qml_harness.h"
#include "support/run_task.h"

using namespace qlm;
using namespace std::chrono_literals;

namespace {

// Boot time that moves with the fake clock's timers, as it does while the machine is awake.
class AwakeBootClock final : public BootClock {
 public:
  explicit AwakeBootClock(const Clock& clock) : clock_(clock) {}
  qint64 sinceBootMs() const override { return clock_.nowMs(); }

 private:
  const Clock& clock_;
};

// Closes the engines once they have taken the settings they were created with: a later property
// change is answered after those.
/// The values of the more menu's entries, "--" for a divider.
QStringList moreMenuValues(const PlayerState& player) {
  QStringList values;
  for (const MenuEntry& e : player.moreMenuEntries())
    values << (e.divider ? QString("--") : e.value.toString());
  return values;
}

void closePlayer(ProviderContainer& c) {
  AudioPlayerService& player = c.read(playerServiceProvider);
  test::runTask(player.setRate(1.0));
  test::runTask(player.dispose());
}

struct SheetRig {
  explicit SheetRig(const QByteArray& body) {
    h.container().override<Clock>(clockProvider, clock);
    h.container().override<BootClock>(bootClockProvider, std::make_shared<AwakeBootClock>(*clock));
    root = h.load(QmlHarness::mirroredPage(body));
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
  }
  ~SheetRig() { closePlayer(h.container()); }

  // Items of open sheets live in the window's overlay, outside the page.
  QQuickItem* find(const QString& name) { return QmlHarness::find(h.window()->contentItem(), name); }
  QObject* sheet(const char* name) { return root->findChild<QObject*>(name); }
  void open(const char* name) {
    QMetaObject::invokeMethod(sheet(name), "open");
    QTRY_VERIFY(sheet(name)->property("opened").toBool());
  }
  bool isOpen(const char* name) { return sheet(name)->property("visible").toBool(); }
  void click(QQuickItem* item, QPointF at) {
    QVERIFY2(item, "no such item");
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
  }
  void click(const QString& name) {
    QQuickItem* item = find(name);
    QVERIFY2(item, qPrintable("no item " + name));
    click(item, {item->width() / 2, item->height() / 2});
  }
  // As a user does, once the sheet has grown, faded in or laid out what it shows.
  void waitUntilStill(const QString& name) { QVERIFY2(test::waitUntilStill(find(name)), qPrintable(name)); }
  SleepTimerController& timer() { return h.container().read(sleepTimerProvider); }
  PlaybackSpeed& speed() { return h.container().read(playbackSpeedProvider); }
  bool chipSelected(const QString& label) {
    return find("speedChip_" + label)->property("modelData").toMap().value("selected").toBool();
  }
  QString text(const QString& name) { return find(name)->property("text").toString(); }

  std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
  QmlHarness h{{700, 900}};
  QQuickItem* root = nullptr;
};

const QByteArray kSheets =
    "PlayingSpeedSheet { objectName: 'speed' }\nSleepTimerSheet { objectName: 'sleep' }\n"
    "SleepTimerCountdown { id: countdown }";

}  // namespace

class PlayerSheetsTest : public QObject {
  Q_OBJECT

 private slots:
  void theSpeedSheetFollowsTheSpeedAndSetsIt() {
    SheetRig rig(kSheets);
    rig.open("speed");
    QCOMPARE(rig.text("speedFigures"), QString("1.00×"));
    QVERIFY(rig.chipSelected("1×"));

    rig.click("speedChip_0.75×");
    QTRY_COMPARE(rig.speed().speed(), 0.75);
    QTRY_COMPARE(rig.text("speedFigures"), QString("0.75×"));
    QVERIFY(rig.chipSelected("0.75×") && !rig.chipSelected("1×"));

    // The slider's 0.1 grid: a press where 1.2 lies.
    QQuickItem* slider = rig.find("speedSlider");
    const double x = SliderMath::positionOf(1.2, 0.5, 2, slider->width(), 16, false);
    rig.click(slider, {x, slider->height() / 2});
    QTRY_COMPARE(rig.speed().speed(), 1.2);
    QTRY_COMPARE(rig.text("speedFigures"), QString("1.20×"));
    for (const char* chip : {"0.5×", "0.75×", "1×", "1.25×", "1.5×", "2×"}) QVERIFY(!rig.chipSelected(chip));

    // A speed beyond the slider's end, set elsewhere.
    test::runTask(rig.speed().set(3.0));
    QTRY_COMPARE(rig.text("speedFigures"), QString("3.00×"));
    QCOMPARE(slider->property("value").toDouble(), 2.0);
    QVERIFY(!rig.chipSelected("2×"));

    rig.click("speedSheetDone");
    QTRY_VERIFY(!rig.isOpen("speed"));
  }

  // The popover writes the volume as the interface language writes percentages, as the other
  // screens do: Turkish puts the sign first, German a blank before it.
  void theVolumePopoverWritesItsPercentageForTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("en") << "en"
                        << "40%";
    QTest::newRow("tr") << "tr"
                        << "%40";
    QTest::newRow("de") << "de" << QString::fromUtf8("40\u00a0%");
  }
  void theVolumePopoverWritesItsPercentageForTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, shown);
    L10n::instance().load(language);
    const auto english = qScopeGuard([] { L10n::instance().load("en"); });
    SheetRig rig("VolumeButton { objectName: 'volumeButton'; x: 300; y: 20 }");
    rig.h.container().read(playerVolumeProvider).set(40);
    rig.click("volumeButton");
    QTRY_VERIFY(rig.find("volumePercent") && rig.find("volumePercent")->isVisible());
    QTRY_COMPARE(rig.text("volumePercent"), shown);
  }

  void doneAndATapOutsideCloseTheSpeedSheetAndKeepTheSpeed() {
    SheetRig rig(kSheets);
    rig.open("speed");
    rig.click("speedChip_1.5×");
    QTRY_COMPARE(rig.speed().speed(), 1.5);
    QTest::mouseClick(rig.h.window(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!rig.isOpen("speed"));
    QCOMPARE(rig.speed().speed(), 1.5);
  }

  void aRunningTimerShowsItsCountdownAndStopsFromTheSheet() {
    SheetRig rig(kSheets);
    QQuickItem* countdown = rig.find("sleepCountdown");
    QVERIFY(!countdown->isVisible());

    rig.timer().start(10min);
    QTRY_VERIFY(countdown->isVisible());
    rig.open("sleep");
    QCOMPARE(rig.text("sheetCountdown"), QString("09:59"));  // counting down from its first second
    rig.clock->advance(1000);
    QTRY_COMPARE(rig.text("sheetCountdown"), QString("09:58"));
    QCOMPARE(countdown->property("text").toString(), QString("09:58"));

    rig.waitUntilStill("stopSleepTimer");
    rig.click("stopSleepTimer");
    QVERIFY(!rig.timer().running());
    QVERIFY(!countdown->isVisible());
    QTRY_VERIFY(!rig.isOpen("sleep"));
  }

  // The blink swings 1 -> 0 -> 1 over a second on the animation clock, and ends at full opacity.
  void theCountdownBlinksFromASecondAfterTheStart() {
    SheetRig rig(kSheets);
    QQuickItem* countdown = rig.find("sleepCountdown");
    rig.timer().start(10min);
    QTRY_VERIFY(countdown->isVisible());
    QCOMPARE(countdown->opacity(), 1.0);
    auto* blink = countdown->findChild<PacedClock*>();
    QVERIFY(blink);
    QTRY_VERIFY(blink->running());  // the start's second is counted by a real timer
    // At 200 ms of a half swing the ease-in-out curve stands at 2 x 0.4 x 0.4 = 0.32.
    const struct {
      qint64 step;
      double opacity;
    } table[] = {{200, 0.68}, {300, 0.0}, {200, 0.32}, {300, 1.0}, {200, 0.68}};
    for (const auto& row : table) {
      rig.clock->advance(row.step);
      QVERIFY2(qAbs(countdown->opacity() - row.opacity) < 1e-6,
               qPrintable(QString::number(countdown->opacity())));
    }
    rig.timer().cancel();
    QCOMPARE(countdown->opacity(), 1.0);
    QVERIFY(!blink->stepping());
  }

  void aQuickChoiceReplacesTheRunningTimerAndCloses() {
    SheetRig rig(kSheets);
    rig.timer().start(10min);
    rig.open("sleep");
    rig.click("sleepChoice_90");
    QCOMPARE(rig.timer().remaining(), 90min);
    QTRY_VERIFY(!rig.isOpen("sleep"));
  }

  void theCustomLengthNeedsMoreThanZeroAndStartsFromTheWheels() {
    SheetRig rig(kSheets);
    rig.open("sleep");
    rig.click("customSleepHeader");
    QQuickItem* section = rig.find("customSleepSection");
    QTRY_VERIFY(section->height() > 0 && section->height() == section->childrenRect().height());
    rig.waitUntilStill("customSleepSection");  // the Start button itself is dimmed while inert
    QQuickItem* start = rig.find("startSleepTimer");
    QVERIFY(start->isEnabled());  // 0 h 10 min to begin with

    QMetaObject::invokeMethod(rig.find("minuteWheel"), "reset", Q_ARG(QVariant, 0));
    QTRY_VERIFY(!start->isEnabled());
    QCOMPARE(start->opacity(), 0.4);
    rig.click("startSleepTimer");
    QVERIFY(!rig.timer().running());

    QMetaObject::invokeMethod(rig.find("hourWheel"), "reset", Q_ARG(QVariant, 5));
    QMetaObject::invokeMethod(rig.find("minuteWheel"), "reset", Q_ARG(QVariant, 59));
    QTRY_VERIFY(start->isEnabled());
    QTRY_COMPARE(start->opacity(), 1.0);
    rig.click("startSleepTimer");
    QTRY_VERIFY(rig.timer().running());
    QCOMPARE(rig.timer().remaining(), 5h + 59min);
    QTRY_COMPARE(rig.find("sleepCountdown")->property("text").toString(), QString("05:58:59"));
    QTRY_VERIFY(!rig.isOpen("sleep"));

    rig.open("sleep");  // each opening starts afresh: closed at 0 h 10 min
    QVERIFY(!rig.sheet("sleep")->property("customOpen").toBool());
    const auto wheelShows = [&](const char* wheel) {
      for (const QQuickItem* child : rig.find(wheel)->childItems())
        if (child->inherits("QQuickListView")) return child->property("currentIndex").toInt();
      return -1;
    };
    QCOMPARE(wheelShows("hourWheel"), 0);
    QCOMPARE(wheelShows("minuteWheel"), 10);
    const QObject* length = rig.sheet("sleep")->property("customLength").value<QObject*>();
    QCOMPARE(length->property("totalMinutes").toInt(), 10);  // what Start would set
  }

  void theMoreMenuOffersTheTimerAndTheSpeedBeforeSending() {
    QmlHarness h;
    PlayerState& player = h.container().read(playerStateProvider);
    QCOMPARE(moreMenuValues(player), (QStringList{"sleep", "speed", "--", "send"}));
    closePlayer(h.container());
  }

  void theMoreMenuOffersEditFirstOnceTheDialogIsConnected() {
    QmlHarness h;
    connectEditTrackDialog(h.container());
    PlayerState& player = h.container().read(playerStateProvider);
    QCOMPARE(moreMenuValues(player), (QStringList{"edit", "--", "sleep", "speed", "--", "send"}));
    // Without a track in the library there is nothing to edit.
    QVERIFY(!player.moreMenuEntries().first().enabled);
    closePlayer(h.container());
  }

  void theEqualizerButtonLightsWhileTheEqualizerIsOn() {
    QmlHarness h;
    PlayerState& player = h.container().read(playerStateProvider);
    EqController& eq = h.container().read(eqControllerProvider);
    QSignalSpy lit(&player, &PlayerState::equalizerOnChanged);
    eq.setPreamp(3);  // other changes do not touch it
    QCOMPARE(lit.size(), 0);
    test::runTask(eq.setEnabled(true));
    QVERIFY(player.equalizerOn());
    QCOMPARE(lit.size(), 1);
    closePlayer(h.container());
  }
};

QTEST_MAIN(PlayerSheetsTest)
#include "player_sheets_test.moc"
