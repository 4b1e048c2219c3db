// The volume and speed settings: what they read from the preference file, what they send to the
// player service, and what reaches the file through the preference writer.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/playback/playback_speed.h"
#include "core/playback/player_volume.h"
#include "support/fake_audio_player_service.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

using qlm::test::runTask;

namespace {

// A container over a preference file of its own, a fake player and a fake clock.
struct SoundRig {
  // The overrides are in place before a test reads a setting from the container, so the settings
  // work on this store, clock and player. The shared pointers are already set here, since members
  // are initialised in the order of their declaration before the constructor's body runs.
  explicit SoundRig(const QString& file) : store(qlm::PreferenceStore::open(file)) {
    container.override(qlm::sharedPreferencesProvider, store);
    container.override<qlm::Clock>(qlm::clockProvider, clock);
    container.override<qlm::AudioPlayerService>(qlm::playerServiceProvider, player);
  }
  // Stores `value` under `key` (none: leaves the key absent).
  void storeReal(const char* key, std::optional<double> value) {
    // The task is run to its end, so the value is in the store before the setting under test is
    // read.
    if (value) runTask(store->setDouble(key, *value));
  }
  // Lets the preference writer's timer write, then reads the file back as a new start would.
  std::shared_ptr<qlm::PreferenceStore> writtenFile() {
    // The clock moves first: the gathered write has to be under way before the empty setMany can
    // wait behind it.
    clock->advance(qlm::PrefsWriter::kDelayMs);
    runTask(store->setMany({}));  // completes after every earlier write of the file
    return qlm::PreferenceStore::open(store->filePath());
  }

  std::shared_ptr<qlm::PreferenceStore> store;
  std::shared_ptr<qlm::test::FakeClock> clock = std::make_shared<qlm::test::FakeClock>();
  std::shared_ptr<qlm::test::FakeAudioPlayerService> player =
      std::make_shared<qlm::test::FakeAudioPlayerService>();
  // Declared last, so it is destroyed first, while the rig still holds the store, clock and
  // player.
  qlm::ProviderContainer container;
};

}  // namespace

class SoundSettingsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  int files = 0;
  // The counter gives every call a new file name, so no data row finds a value left by an earlier
  // one.
  QString newFile() { return dir.filePath(QString("prefs-%1.json").arg(++files)); }

 private slots:
  // The limits apply before the comparison with 100: a stored 150 becomes 100 and sends nothing,
  // while -5 becomes 0 and is sent as "volume 0".
  void storedVolumeIsClampedAndSentAtStartupUnlessItIs100_data() {
    QTest::addColumn<std::optional<double>>("stored");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("absent") << std::optional<double>() << 100.0 << QStringList{};
    QTest::newRow("exactly 100") << std::optional<double>(100) << 100.0 << QStringList{};
    QTest::newRow("40") << std::optional<double>(40) << 40.0 << QStringList{"volume 40"};
    QTest::newRow("99.5") << std::optional<double>(99.5) << 99.5 << QStringList{"volume 99.5"};
    QTest::newRow("150 reads as 100") << std::optional<double>(150) << 100.0 << QStringList{};
    QTest::newRow("-5 reads as 0") << std::optional<double>(-5) << 0.0 << QStringList{"volume 0"};
  }
  void storedVolumeIsClampedAndSentAtStartupUnlessItIs100() {
    QFETCH(std::optional<double>, stored);
    QFETCH(double, volume);
    QFETCH(QStringList, sent);
    SoundRig rig(newFile());
    rig.storeReal("player_volume", stored);
    qlm::PlayerVolume& setting = rig.container.read(qlm::playerVolumeProvider);
    // The volume is already held to its range when read, before anything is applied.
    QCOMPARE(setting.volume(), volume);
    setting.applyAtStartup();
    // The whole list of calls is compared, so a call sent merely by reading the setting would fail
    // the test too.
    QCOMPARE(rig.player->calls, sent);
  }

  // Speeds are held between 0.25 and 4, and 1 is the value for which nothing is sent. A stored 5
  // therefore reads as 4 and goes out as "rate 4".
  void storedSpeedIsHeldToItsRange_data() {
    QTest::addColumn<std::optional<double>>("stored");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("absent") << std::optional<double>() << 1.0 << QStringList{};
    QTest::newRow("exactly 1") << std::optional<double>(1.0) << 1.0 << QStringList{};
    QTest::newRow("1.5") << std::optional<double>(1.5) << 1.5 << QStringList{"rate 1.5"};
    QTest::newRow("5 is shown as 4") << std::optional<double>(5.0) << 4.0 << QStringList{"rate 4"};
    QTest::newRow("0.1 is shown as 0.25") << std::optional<double>(0.1) << 0.25 << QStringList{"rate 0.25"};
  }
  void storedSpeedIsHeldToItsRange() {
    QFETCH(std::optional<double>, stored);
    QFETCH(double, speed);
    QFETCH(QStringList, sent);
    SoundRig rig(newFile());
    rig.storeReal("playback_speed", stored);
    qlm::PlaybackSpeed& setting = rig.container.read(qlm::playbackSpeedProvider);
    // Applying the speed is a task, unlike the volume's plain call, and has to finish before the
    // player's calls are compared.
    runTask(setting.applyAtStartup());
    QCOMPARE(setting.speed(), speed);
    QCOMPARE(rig.player->calls, sent);
  }

  void settingTheVolumeClampsItAndGathersTheWrite_data() {
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("kept");
    QTest::newRow("62.5") << 62.5 << 62.5;
    QTest::newRow("150") << 150.0 << 100.0;
    QTest::newRow("-5") << -5.0 << 0.0;
  }
  void settingTheVolumeClampsItAndGathersTheWrite() {
    QFETCH(double, given);
    QFETCH(double, kept);
    SoundRig rig(newFile());
    // The old value 30 differs from every row's result, so each row is a real change with one
    // signal, and the store can be seen to hold 30 until the write.
    rig.storeReal("player_volume", 30);
    qlm::PlayerVolume& setting = rig.container.read(qlm::playerVolumeProvider);
    QSignalSpy changed(&setting, &qlm::PlayerVolume::volumeChanged);
    setting.set(given);
    QCOMPARE(setting.volume(), kept);
    QCOMPARE(changed.size(), 1);
    // The player gets the limited value at once, without waiting for the delayed write: 150 is
    // sent as "volume 100".
    QCOMPARE(rig.player->calls, QStringList{QString("volume %1").arg(kept)});
    QCOMPARE(rig.store->getDouble("player_volume"), std::optional<double>(30));  // not yet: gathered
    // Reading the file back first moves the clock past the writer's delay, so this must come after
    // the check of the old value.
    QCOMPARE(rig.writtenFile()->getDouble("player_volume"), std::optional<double>(kept));
  }

  void settingTheSameVolumeAgainDoesNotNotify() {
    SoundRig rig(newFile());
    qlm::PlayerVolume& setting = rig.container.read(qlm::playerVolumeProvider);
    QSignalSpy changed(&setting, &qlm::PlayerVolume::volumeChanged);
    // With nothing stored the volume is already 100, and 120 is limited to 100 before it is
    // compared, so neither call is a change.
    setting.set(100);
    setting.set(120);
    QCOMPARE(changed.size(), 0);
  }

  void settingTheSpeedClampsItAndGathersTheWrite_data() {
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("kept");
    QTest::newRow("1.25") << 1.25 << 1.25;
    QTest::newRow("0.1") << 0.1 << 0.25;
    QTest::newRow("9") << 9.0 << 4.0;
  }
  // The file starts empty and the speed at 1, which no row ends on, so one change signal is due in
  // each.
  void settingTheSpeedClampsItAndGathersTheWrite() {
    QFETCH(double, given);
    QFETCH(double, kept);
    SoundRig rig(newFile());
    qlm::PlaybackSpeed& setting = rig.container.read(qlm::playbackSpeedProvider);
    QSignalSpy changed(&setting, &qlm::PlaybackSpeed::speedChanged);
    runTask(setting.set(given));
    QCOMPARE(setting.speed(), kept);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(rig.player->calls, QStringList{QString("rate %1").arg(kept)});
    // No speed was stored before, so until the delay has passed the key must be absent altogether.
    QVERIFY(!rig.store->contains("playback_speed"));
    QCOMPARE(rig.writtenFile()->getDouble("playback_speed"), std::optional<double>(kept));
  }
};

// Runs the slots under a QCoreApplication, which needs no display.
QTEST_GUILESS_MAIN(SoundSettingsTest)
#include "sound_settings_test.moc"
