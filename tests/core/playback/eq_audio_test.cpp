// The equalizer and the speed through real libmpv engines, measured by sox in the PCM capture of
// tones: a band lifts its own frequency and leaves one two octaves away alone, Flat changes
// nothing, double speed halves the length and keeps the pitch, and a crossfade's incoming engine
// plays through the same filters.

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "core/audio/mpv_audio_player_service.h"
#include "core/playback/eq_filter_chain.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/tone_files.h"

using namespace qlm;
using namespace std::chrono_literals;

namespace {

// The defaults stand for untouched playback: with an empty chain and a rate of 1.0, capture()
// sends the player neither setting.
struct Sound {
  QString chain;
  double rate = 1.0;
};

// The braces zero all the bands first, so the one given gain is the whole difference from Flat.
EqGains oneBand(int band, double gain) {
  EqGains g{};
  g[band] = gain;
  return g;
}

// A figure of the left channel's steady middle (filters and the start of the file left out).
double middleStat(const QString& file, const QString& figure) {
  // Takes half a second starting at 0.25 s, so a capture has to last at least 0.75 s. With "-n"
  // sox writes no audio and just reports its figures.
  const QString out = test::runSox({file, "-n", "remix", "1", "trim", "0.25", "0.5", "stat"});
  // Sox pads the words of a figure's name with a varying number of spaces, so each single space
  // has to match a run of them.
  const QString words = figure.split(' ').join("\\s+");
  const QRegularExpression line("^" + words + ":\\s*(\\S+)", QRegularExpression::MultilineOption);
  const auto m = line.match(out);
  // Throwing keeps a missing figure from passing as a measured 0.
  if (!m.hasMatch()) throw std::runtime_error(("no " + figure + " in " + out).toStdString());
  return m.captured(1).toDouble();
}

// For amplitudes, not powers: a ratio of 2 gives about 6.02 dB and a ratio of 1 gives 0.
double db(double ratio) { return 20 * std::log10(ratio); }

}  // namespace

class EqAudioTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  test::FakeClock clock;
  int captures = 0;

  // Plays `tone` to its end through an engine with `sound` and returns the capture.
  QString capture(const QString& tone, const Sound& sound) {
    // The directory is shared by all the tests, so the running number keeps a later capture from
    // overwriting one still to be compared.
    const QString out = dir.filePath(QString("capture-%1.wav").arg(++captures));
    PlayerServiceSettings s;
    s.audioOutput = "pcm:" + out;
    MpvAudioPlayerService player(s, clock);
    // Filters and speed are set before the file is opened, so they act from its first sample.
    if (!sound.chain.isEmpty()) test::runTask(player.setAudioFilterChain(sound.chain));
    if (sound.rate != 1.0) test::runTask(player.setRate(sound.rate));
    // Connected before open(), so the end of playback is not missed even for a short tone.
    QSignalSpy completed(&player, &AudioPlayerService::completed);
    test::runTask(player.open(tone));
    // A timeout is just reported here; the measurements made on the capture decide the test.
    if (!completed.wait(10000)) qWarning("the tone did not play to its end");
    // The player is shut down before the path is handed back, so callers measure a finished
    // capture.
    test::runTask(player.dispose());
    return out;
  }

 private slots:
  void aBandLiftsItsCentreAndLeavesTwoOctavesAway_data() {
    QTest::addColumn<int>("frequency");
    QTest::addColumn<double>("expectedDb");
    QTest::addColumn<double>("tolerance");
    // The 6 dB given to the band is very nearly a doubling, 6.02 dB, well within the half decibel
    // allowed.
    QTest::newRow("1 kHz band on 1 kHz: doubled") << 1000 << db(2.0) << 0.5;
    QTest::newRow("1 kHz band on 250 Hz") << 250 << 0.0 << 1.0;
    QTest::newRow("1 kHz band on 4 kHz") << 4000 << 0.0 << 1.0;
  }
  void aBandLiftsItsCentreAndLeavesTwoOctavesAway() {
    QFETCH(int, frequency);
    QFETCH(double, expectedDb);
    QFETCH(double, tolerance);
    const QString tone =
        test::makeTone(dir.path(), QString("t%1.wav").arg(frequency), 1.0, frequency, 0.25, 48000);
    // The reference also goes through the equalizer, with all gains at zero, so the tone's own
    // level and the capture path cancel out of the ratio.
    const double flat = middleStat(capture(tone, {buildAfChain(EqGains{})}), "RMS amplitude");
    const double lifted = middleStat(capture(tone, {buildAfChain(oneBand(5, 6))}), "RMS amplitude");
    // For example, amplitudes of 0.2 and 0.1 give a change of 6.02 dB, and equal ones give 0.
    const double change = db(lifted / flat);
    qInfo("%d Hz: %+.2f dB", frequency, change);
    QVERIFY2(std::abs(change - expectedDb) <= tolerance, qPrintable(QString("%1 dB").arg(change)));
  }

  void flatLeavesTheSignalUnchanged() {
    const QString tone = test::makeTone(dir.path(), "flat.wav", 1.0, 1000, 0.25, 48000);
    const QString plain = capture(tone, {});
    const QString flat = capture(tone, {buildAfChain(EqGains{})});
    // The lengths are compared first, since subtracting sample by sample means little if one
    // capture is longer.
    QCOMPARE(test::soxStat(flat, "Samples read"), test::soxStat(plain, "Samples read"));
    // The difference of the two captures, sample by sample, is silence (below 16-bit's last step).
    const QString difference = dir.filePath("difference.wav");
    // The volume of -1 turns the flat capture upside down, so mixing it with the plain one
    // subtracts them.
    test::runSox({"-m", plain, "-v", "-1", flat, difference});
    qInfo("largest difference %g", test::soxStat(difference, "Maximum amplitude"));
    QVERIFY2(test::soxStat(difference, "Maximum amplitude") < 2.0 / 32768,
             qPrintable(QString::number(test::soxStat(difference, "Maximum amplitude"))));
  }

  void doubleSpeedHalvesTheLengthAndKeepsThePitch() {
    // Two seconds, so that the capture at double speed still lasts about one and covers the
    // stretch middleStat() reads.
    const QString tone = test::makeTone(dir.path(), "speed.wav", 2.0, 1000, 0.25, 48000);
    const QString normal = capture(tone, {});
    const QString fast = capture(tone, {QString(), 2.0});
    const double ratio = test::soxStat(fast, "Length (seconds)") / test::soxStat(normal, "Length (seconds)");
    qInfo("length x %.4f", ratio);
    QVERIFY2(std::abs(ratio - 0.5) < 0.02, qPrintable(QString::number(ratio)));
    // Playing the samples twice as fast without correction would give about 2000 Hz, far outside
    // the 20 Hz allowed.
    const double pitch = middleStat(fast, "Rough frequency");
    qInfo("pitch %.0f Hz", pitch);
    QVERIFY2(std::abs(pitch - 1000) < 20, qPrintable(QString::number(pitch)));
  }

  void theIncomingEngineOfACrossfadePlaysThroughTheSameFilters() {
    // At 20 s each, neither tone can end while the 400 ms fade is being set up and checked.
    const QString first = test::makeTone(dir.path(), "first.flac", 20, 440);
    const QString second = test::makeTone(dir.path(), "second.flac", 20, 660);
    PlayerServiceSettings s;
    // Nothing is measured here, so the sound is discarded; the test asks the player for its state
    // instead.
    s.audioOutput = "null";
    MpvAudioPlayerService player(s, clock);
    const QString chain = buildAfChain(oneBand(3, 4.5));
    test::runTask(player.setAudioFilterChain(chain));
    test::runTask(player.open(first));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 3000);
    test::runTask(player.crossfadeTo(second, 400ms));
    // Two engines show that the fade is under way. The chain was set once, before the second
    // engine was needed, so it must have been carried over without another call from here.
    QCOMPARE(player.engineCount(), 2);
    QVERIFY2(player.audioFilterChain().contains("g=4.5"), qPrintable(player.audioFilterChain()));
    test::runTask(player.dispose());
  }
};

QTEST_GUILESS_MAIN(EqAudioTest)
#include "eq_audio_test.moc"
