// The equalizer controller: how each edit changes the state, what it stores (at once or gathered)
// and what it sends to the player service (at once, or 50 ms after the last of a burst), the user
// presets, and the start-up probe that decides whether the equalizer reaches the engines at all.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/playback/eq_controller.h"
#include "core/playback/eq_filter_chain.h"
#include "support/fake_audio_player_service.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

using namespace qlm;
using qlm::test::runTask;

namespace {

// One equalizer with its surroundings replaced: a real preference file, a clock moved by hand and
// a player that records what it is sent. The rig shares ownership of all three with the container,
// so they can still be inspected after the controller is gone. The container is declared last and
// is therefore destroyed first.
struct EqRig {
  explicit EqRig(const QString& file) : store(PreferenceStore::open(file)) {
    container->override(sharedPreferencesProvider, store);
    container->override<Clock>(clockProvider, clock);
    container->override<AudioPlayerService>(playerServiceProvider, player);
  }
  // Read through the container on each call, so neither this nor available() may be used after
  // closeEqualizer().
  EqController& eq() { return container->read(eqControllerProvider); }
  bool available() { return container->read(eqAvailableProvider).get(); }
  // Ends the controller, as closing the player does, while the store and the engines stay.
  void closeEqualizer() { container.reset(); }
  // The sends to the engines since the last look.
  QStringList takeCalls() { return std::exchange(player->calls, {}); }
  // Lets the preference writer's timer write, then reads the file back as a new start would.
  std::shared_ptr<PreferenceStore> writtenFile() {
    // Moves the clock by the writer's whole delay, so gathered edits are handed to the store
    // before the file is reopened.
    clock->advance(PrefsWriter::kDelayMs);
    runTask(store->setMany({}));  // completes after every earlier write of the file
    return PreferenceStore::open(store->filePath());
  }
  EqState storedState(PreferenceStore& file) {
    return EqState::fromJsonText(file.getString("eq_state_v1").value_or(QString()));
  }

  std::shared_ptr<PreferenceStore> store;
  std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
  std::shared_ptr<test::FakeAudioPlayerService> player = std::make_shared<test::FakeAudioPlayerService>();
  std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
};

EqGains gainsOf(EqController& eq, const QString& id) { return eq.presetById(id).gains; }

// One update of the engines is always this pair, the filter chain first and then the pre-gain. A
// pre-gain of -2 is written "pregain -2".
QStringList sendsFor(const EqGains& gains, double preGain = 0) {
  return {"chain " + buildAfChain(gains), QString("pregain %1").arg(preGain)};
}

const QString kRock = "p_15";
const QString kJazz = "p_8";

}  // namespace

class EqControllerTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Numbers the preference files, so no test starts from another's stored equalizer.
  int files = 0;
  QString newFile() { return dir.filePath(QString("prefs-%1.json").arg(++files)); }

 private slots:
  void movingABandOfAPresetMakesItsCurveTheCustomOne() {
    EqRig rig(newFile());
    runTask(rig.eq().applyPreset(kRock));
    // A boost set on purpose, so that the zeros checked at the end prove something was cleared.
    rig.eq().setBass(10);
    runTask(rig.eq().applyPreset(kRock));  // a preset clears the boosts
    // The request for 20 is held to 12. The other bands keep the preset's values, now copied into
    // the custom curve p_0.
    rig.eq().setBandGain(0, 20);
    const EqState& s = rig.eq().state();
    QCOMPARE(s.presetId, QString("p_0"));
    EqGains expected = gainsOf(rig.eq(), kRock);
    expected[0] = 12;
    QCOMPARE(s.customGains, expected);
    QCOMPARE(rig.eq().currentGains(), expected);
    QCOMPARE(s.bass, 0.0);
    QCOMPARE(s.treble, 0.0);
  }

  void toneEditsClampAndResetWhatTheyReplace() {
    EqRig rig(newFile());
    runTask(rig.eq().applyPreset(kJazz));
    rig.eq().setPreamp(4);
    // The bass is held to 30. Setting it also drops the preamp of 4 and replaces the chosen preset
    // with p_1, since the tone boosts work from that one.
    rig.eq().setBass(40);
    QCOMPARE(rig.eq().state().bass, 30.0);
    QCOMPARE(rig.eq().state().preamp, 0.0);
    QCOMPARE(rig.eq().state().presetId, QString("p_1"));
    rig.eq().setTreble(-31);
    QCOMPARE(rig.eq().state().treble, -30.0);
    // The other direction: a preamp, held to -10, clears both boosts but leaves p_1 selected.
    rig.eq().setPreamp(-15);
    QCOMPARE(rig.eq().state().preamp, -10.0);
    QCOMPARE(rig.eq().state().bass, 0.0);
    QCOMPARE(rig.eq().state().treble, 0.0);
    QCOMPARE(rig.eq().state().presetId, QString("p_1"));
  }

  void aBurstOfBandChangesSendsItsLastValue50msAfterTheLastChange() {
    EqRig rig(newFile());
    runTask(rig.eq().setEnabled(true));
    // Switching on sends an update of its own, which is removed so the burst is checked alone.
    rig.takeCalls();
    // Five changes, 10 ms apart. After the loop 50 ms have passed since the first but just 10
    // since the last, so an empty list here shows that each change restarts the wait.
    for (int i = 0; i < 5; ++i) {
      rig.eq().setBandGain(3, i + 1);
      rig.clock->advance(10);
    }
    QCOMPARE(rig.takeCalls(), QStringList{});
    rig.clock->advance(39);  // 49 ms after the last change
    QCOMPARE(rig.takeCalls(), QStringList{});
    rig.clock->advance(1);
    // The clock makes the send due, but it may finish through the event loop, so the check polls.
    QTRY_COMPARE(rig.player->calls, sendsFor(rig.eq().state().customGains));
    QCOMPARE(rig.eq().state().customGains[3], 5.0);
  }

  void switchingOffDuringABurstCancelsItAndAppliesAtOnce() {
    EqRig rig(newFile());
    runTask(rig.eq().setEnabled(true));
    rig.eq().setPreamp(3);
    rig.takeCalls();
    // Leaves a send waiting that the switch-off has to cancel.
    rig.eq().setBandGain(1, 6);
    runTask(rig.eq().setEnabled(false));
    // Off means an empty chain and no pre-gain, even though a preamp of 3 had been set.
    QCOMPARE(rig.takeCalls(), (QStringList{"chain ", "pregain 0"}));
    // Twice the 50 ms wait, so a send that had not been cancelled would show up.
    rig.clock->advance(100);
    QCOMPARE(rig.takeCalls(), QStringList{});
    // Stored at once, and the older gathered copy does not come back with the writer's timer.
    QCOMPARE(rig.storedState(*rig.writtenFile()), rig.eq().state());
    // Opened once more from disk, this checks the switch itself, not just that file and memory
    // agree.
    QVERIFY(!rig.storedState(*PreferenceStore::open(rig.store->filePath())).isOn);
  }

  void theEnginesGetTheBoostsHeldToTheirRange() {
    EqRig rig(newFile());
    runTask(rig.eq().setEnabled(true));
    rig.eq().setTreble(30);
    rig.takeCalls();
    rig.clock->advance(50);
    // The expected gains come from the same helper that turns boosts into band gains. The test
    // therefore shows that the treble reaches the engines through it and leaves the pre-gain at 0,
    // not which numbers it yields.
    QTRY_COMPARE(rig.player->calls, sendsFor(engineBandGains(EqGains{}, 0, 30), 0));
  }

  void gatheredEditsReachTheFileWithTheWriter() {
    EqRig rig(newFile());
    rig.eq().setBass(12);
    // The edit lives just in the controller until the writer's timer runs; not even the open store
    // has it yet.
    QVERIFY(!rig.store->contains("eq_state_v1"));
    QCOMPARE(rig.storedState(*rig.writtenFile()).bass, 12.0);
  }

  void savingAndDeletingUserPresetsStoresThemAtOnce() {
    EqRig rig(newFile());
    rig.eq().setBandGain(2, 4.5);
    const EqPreset warm = runTask(rig.eq().saveUserPreset("Warm"));
    QVERIFY(warm.id.startsWith("p_Warm_"));
    // The id is the title between fixed parts, followed by a 36-character unique suffix, so two
    // presets may share a title.
    QCOMPARE(warm.id.size(), QString("p_Warm_").size() + 36);
    QCOMPARE(warm.type, 1);
    QCOMPARE(warm.timestamp, double(rig.clock->nowMs()));
    QCOMPARE(warm.gains[2], 4.5);
    // Saving also selects the new preset.
    QCOMPARE(rig.eq().state().presetId, warm.id);
    // The timestamp is the clock's time, so one millisecond gives the two presets different ones.
    rig.clock->advance(1);
    const EqPreset bright = runTask(rig.eq().saveUserPreset("Bright"));

    // Without the writer's timer: both writes went to the file at once.
    auto file = PreferenceStore::open(rig.store->filePath());
    QCOMPARE(rig.storedState(*file).presetId, bright.id);
    // Read back in the order they were saved, with every field compared.
    QCOMPARE(EqUserPresetStore(*file).load(), (QList<EqPreset>{warm, bright}));
    QCOMPARE(rig.eq().presets().last().id, bright.id);

    runTask(rig.eq().deleteUserPreset(warm.id));  // not the selected one
    QCOMPARE(rig.eq().state().presetId, bright.id);
    // Deleting the selected preset must not leave its id behind, so the choice falls back to p_1,
    // in memory and in the file.
    runTask(rig.eq().deleteUserPreset(bright.id));
    QCOMPARE(rig.eq().state().presetId, QString("p_1"));
    file = PreferenceStore::open(rig.store->filePath());
    QCOMPARE(EqUserPresetStore(*file).load(), QList<EqPreset>{});
    QCOMPARE(rig.storedState(*file).presetId, QString("p_1"));
  }

  void anUnknownPresetIdFallsBackToTheCustomCurve() {
    EqRig rig(newFile());
    // Gives the custom curve a recognisable value, so the fallback can be told from a flat preset.
    rig.eq().setBandGain(9, -3);
    runTask(rig.eq().applyPreset("p_gone_1"));
    QCOMPARE(rig.eq().presetById("p_gone_1").id, QString("p_0"));
    QCOMPARE(rig.eq().currentGains()[9], -3.0);
  }

  void startupProbesAppliesTheStoredEqualizerThenSpeedAndVolume() {
    EqRig rig(newFile());
    EqState stored;
    stored.isOn = true;
    stored.presetId = kRock;
    stored.preamp = -2;
    // The preferences are written before the first use of eq(), so the controller starts from
    // them.
    runTask(rig.store->setString("eq_state_v1", stored.toJsonText()));
    runTask(rig.store->setDouble("playback_speed", 1.5));
    runTask(rig.store->setDouble("player_volume", 40));
    runTask(rig.eq().applyAtStartup());
    QVERIFY(rig.available());
    // The order matters: the probe chain tests whether the engine takes filters and is cleared
    // again, then come the stored curve and its pre-gain, and last the speed and the volume.
    const QStringList expected = QStringList{"chain " + kEqProbeChain, "chain "} +
                                 sendsFor(gainsOf(rig.eq(), kRock), -2) +
                                 QStringList{"rate 1.5", "volume 40"};
    QCOMPARE(rig.player->calls, expected);
  }

  void anEngineThatRefusesTheGraphLeavesTheEqualizerOffForTheRun_data() {
    QTest::addColumn<bool>("throws");
    QTest::newRow("not taken") << false;
    QTest::newRow("refused with an error") << true;
  }
  void anEngineThatRefusesTheGraphLeavesTheEqualizerOffForTheRun() {
    QFETCH(bool, throws);
    EqRig rig(newFile());
    EqState stored;
    stored.isOn = true;
    // The equalizer is stored as switched on, so the silence checked below comes from the refused
    // probe and not from the switch.
    runTask(rig.store->setString("eq_state_v1", stored.toJsonText()));
    runTask(rig.store->setDouble("playback_speed", 5.0));  // shown and applied as 4
    rig.player->refuseFilters = true;
    rig.player->failFilters = throws;
    // The row with an error must also log it: a message announced here that never arrives fails
    // the test.
    if (throws) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("equalizer: the engine refused"));
    runTask(rig.eq().applyAtStartup());
    QVERIFY(!rig.available());
    QCOMPARE(rig.container->read(playbackSpeedProvider).speed(), 4.0);
    // The speed is applied even though the filters were refused. Chain calls are left out of the
    // comparison because the probe itself may be among them. No volume was stored, so none is
    // sent.
    QCOMPARE(rig.player->calls.filter(QRegularExpression("^(rate|volume|pregain)")), QStringList{"rate 4"});

    // Still stored, never sent.
    rig.takeCalls();
    runTask(rig.eq().applyPreset(kJazz));
    rig.eq().setBandGain(0, 3);
    // Longer than the 50 ms wait, so a send put off by the band change would have come by now.
    rig.clock->advance(100);
    QCOMPARE(rig.takeCalls(), QStringList{});
    QCOMPARE(rig.storedState(*rig.writtenFile()).customGains[0], 3.0);
  }

  void aFilterFailureLaterInTheRunStopsTheSends() {
    EqRig rig(newFile());
    runTask(rig.eq().applyAtStartup());
    QVERIFY(rig.available());
    // The signal alone withdraws the equalizer that the probe had accepted, without a new probe.
    emit rig.player->audioFilterFailed();
    QVERIFY(!rig.available());
    rig.takeCalls();
    runTask(rig.eq().setEnabled(true));
    QCOMPARE(rig.takeCalls(), QStringList{});
    // The choice is still kept as state, although nothing reaches the engines in this run.
    QVERIFY(rig.eq().state().isOn);
  }

  void aControllerClosedWhileItsWritesRunSendsNothingAfterwards() {
    EqRig rig(newFile());
    runTask(rig.eq().applyAtStartup());
    rig.takeCalls();
    // Both tasks are started but not waited for, so their writes are still open when the
    // controller goes away. They are held in variables so their end can be checked.
    Task<> switching = rig.eq().setEnabled(true);
    Task<EqPreset> saving = rig.eq().saveUserPreset("Warm");
    rig.closeEqualizer();
    runTask(rig.store->setMany({}));  // the writes end and their tasks go on
    // Both tasks have to finish even though their controller is gone; one left hanging would time
    // out here.
    QTRY_VERIFY(switching.isReady() && saving.isReady());
    QCOMPARE(rig.takeCalls(), QStringList{});
  }

  void aControllerClosedDuringTheStartupProbeAppliesNothing() {
    EqRig rig(newFile());
    // A stored volume gives the startup something to apply, so its absence from the calls means
    // the startup stopped early.
    runTask(rig.store->setDouble("player_volume", 40));
    // Delays the player's answer to the probe, which lets the controller be closed while it waits.
    rig.player->answerFiltersLater = true;
    Task<> starting = rig.eq().applyAtStartup();
    rig.closeEqualizer();
    QTRY_VERIFY(starting.isReady());
    // The probe's graph is taken and cleared; nothing is applied after it, the volume neither.
    QCOMPARE(rig.takeCalls(), (QStringList{"chain " + kEqProbeChain, "chain "}));
  }

  void damagedStoredUserPresetsKeepTheReadableOnesAndDoNotStopStartup() {
    EqRig rig(newFile());
    const EqPreset kept{"p_Kept_1", "Kept", EqGains{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, EqPreset::user, 1.7e12};
    // Three entries: one good, one with a number as its id and no other fields, and one with NaN
    // among its gains. The damage must cost just the last two.
    runTask(rig.store->setString(
        "eq_user_presets_v1",
        '[' + kept.toJsonText() +
            R"(,{"id":7},{"id":"p_n","title":"N","gains":[NaN,0,0,0,0,0,0,0,0,0],"type":1,"timestamp":2}])"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped 2 unreadable"));
    runTask(rig.eq().applyAtStartup());
    QCOMPARE(rig.eq().userPresets(), QList<EqPreset>{kept});
    // The total includes the one kept user preset, so the other 19 are built in.
    QCOMPARE(rig.eq().presets().size(), 20);  // once logged, the same text is not reported again
    runTask(rig.eq().applyPreset(kept.id));
    QCOMPARE(rig.eq().currentGains(), kept.gains);
  }

  void stateChangesAreAnnouncedOnlyWhenTheStateChanges() {
    EqRig rig(newFile());
    QSignalSpy changed(&rig.eq(), &EqController::stateChanged);
    // Off and a preamp of 0 are already the starting values, so neither call changes the state and
    // no signal may follow.
    runTask(rig.eq().setEnabled(false));
    rig.eq().setPreamp(0);
    QCOMPARE(changed.size(), 0);
    rig.eq().setPreamp(1);
    QCOMPARE(changed.size(), 1);
  }
};

QTEST_GUILESS_MAIN(EqControllerTest)
#include "eq_controller_test.moc"
