// The equalizer's values: the filter graph text, the boosts, the pre-gain and what the engines
// get of them, the stored JSON forms of the state and the presets, and the order of the presets.

#include <QJsonDocument>
#include <QtTest>
#include <cmath>
#include <limits>

#include "core/audio/filter_graph_threads.h"
#include "core/playback/eq_filter_chain.h"
#include "core/playback/eq_preset.h"
#include "core/playback/eq_user_preset_store.h"

using namespace qlm;

// Feeds gains, presets and stored text to plain value functions and compares what comes back; no
// engine or database takes part. Most checks are table-driven: a slot ending in _data fills the
// rows and the slot of the same name fetches one row per run. The gains then go two ways, into the
// filter graph text and into the limited values for the engines, while state and presets are
// written to JSON and read back. The tests share only the process-wide default locale, which one
// of them changes and puts back. EqGains is declared as a metatype because it serves as a column
// type.
Q_DECLARE_METATYPE(qlm::EqGains)

namespace {

EqGains flat() { return EqGains{}; }

const EqPreset& builtIn(const QString& title) {
  for (const EqPreset& p : builtInEqPresets())
    if (p.title == title) return p;
  // Ends the whole run, so a renamed preset shows up by its title instead of as wrong gains in
  // some later comparison.
  qFatal("no preset %s", qPrintable(title));
}

// Written by the real toJsonText, so the damaged entries of a list stand beside text in exactly
// the stored form.
QString userPresetJson(const QString& id, double timestamp) {
  return EqPreset{id, "Mine", EqGains{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, EqPreset::user, timestamp}.toJsonText();
}

}  // namespace

class EqModelTest : public QObject {
  Q_OBJECT

 private slots:
  void chainGainsHaveOneDecimalWhateverTheLocale_data() {
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("written");
    QTest::newRow("rounded") << 2.26 << "2.3";
    QTest::newRow("whole") << 12.0 << "12.0";
    QTest::newRow("negative") << -1.5 << "-1.5";
    // 0.25 is exact in binary and so a true tie. Ties go away from zero, to 0.3 and -0.3; rounding
    // to the even digit, as printf commonly does, would give 0.2.
    QTest::newRow("half up") << 0.25 << "0.3";
    QTest::newRow("half down") << -0.25 << "-0.3";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    // A value this large is written with an exponent instead of in fixed notation with one
    // decimal.
    QTest::newRow("huge") << 1e21 << "1e+21";
  }
  void chainGainsHaveOneDecimalWhateverTheLocale() {
    QFETCH(double, gain);
    QFETCH(QString, written);
    // A decimal comma would do more than look odd: the comma also separates the filters of the
    // chain, so "2,3" would cut the equalizer entry in two.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // writes 2,3
    EqGains gains = flat();
    gains[4] = gain;
    const QString chain = buildAfChain(gains);
    // Put back before the check, because a failing QVERIFY2 leaves the method at once and later
    // tests would run under the German locale.
    QLocale::setDefault(QLocale::c());
    // Index 4 is the 500 Hz band. The closing comma ends the number, so "2.3" can't match the
    // beginning of "2.35".
    QVERIFY2(chain.contains("equalizer=f=500:width_type=o:width=0.5:g=" + written + ","), qPrintable(chain));
  }

  void flatChainIsTenHalfOctavePeaksOnDoublesAt48k() {
    const QString chain = buildAfChain(builtIn("Flat").gains);
    QVERIFY(
        chain.startsWith("format=doublep:srate=48000,lavfi=[equalizer=f=32:width_type=o:width=0.5:g=0.0,"
                         "equalizer=f=64:width_type=o:width=0.5:g=0.0,"));
    QVERIFY(chain.endsWith(",equalizer=f=16000:width_type=o:width=0.5:g=0.0]"));
    QCOMPARE(chain.count("equalizer="), 10);
    QVERIFY(!chain.contains(' '));
  }

  // The bass of 30 raises bands 1 and 2 by 0.9 and 1.0 of its value; the treble of -30 lowers
  // bands 6 to 8 by 0.4, 0.5 and 0.45 of its value. The results go far beyond 12 dB, since the
  // limit belongs to engineBandGains and not to this step.
  void boostsAddToTheirBandsUnclamped() {
    const EqGains g = effectiveGains(flat(), 30, -30);
    const EqGains expected{0, 27, 30, -3, 0, 0, -12, -15, -13.5, 0};
    for (int i = 0; i < kEqBandCount; ++i)
      QVERIFY2(std::abs(g[i] - expected[i]) < 1e-9, qPrintable(QString::number(i)));
  }

  void engineGraphsRunOnOneThread_data() {
    QTest::addColumn<QString>("chain");
    QTest::addColumn<QString>("sent");
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("the equalizer")
        << "format=doublep:srate=48000,lavfi=[equalizer=f=32:g=1.0,equalizer=f=64:g=0.0]"
        << "format=doublep:srate=48000,lavfi=graph=[equalizer=f=32:g=1.0,equalizer=f=64:g=0.0]:o=[threads=1]";
    QTest::newRow("two graphs") << "lavfi=[a],lavfi=[b]"
                                << "lavfi=graph=[a]:o=[threads=1],lavfi=graph=[b]:o=[threads=1]";
    // A graph that already carries options keeps them, even a thread count other than one.
    QTest::newRow("options of its own") << "lavfi=[a]:o=[threads=4]"
                                        << "lavfi=[a]:o=[threads=4]";
    // The name must match as a whole; "lavfi=[" at the end of a longer filter name is not a graph.
    QTest::newRow("not a graph") << "xlavfi=[a]"
                                 << "xlavfi=[a]";
    // Without a closing bracket the graph has no known end, so the text passes through unchanged.
    QTest::newRow("unclosed") << "lavfi=[a"
                              << "lavfi=[a";
  }
  void engineGraphsRunOnOneThread() {
    QFETCH(QString, chain);
    QFETCH(QString, sent);
    QCOMPARE(withSingleThreadedGraphs(chain), sent);
  }

  void globalGainTakesTheTrebleInFullAndIsClampedTo24() {
    QCOMPARE(globalGainDb(10, 0, 30), 24.0);
    // The bass enters with a twentieth of its value: 30 gives 1.5 dB.
    QCOMPARE(globalGainDb(0, 30, 0), 1.5);
    QCOMPARE(globalGainDb(-10, 0, -30), -24.0);
  }

  // Without limits, Treble Boost 30 on Rock would lift 4 kHz by 4.5 + 15 dB in the band and by
  // another 24 dB in the pre-gain. The engines get each band held to the fader's range and a
  // pre-gain no higher than the preamp.
  void enginesNeverLiftABandBeyondThePreampPlusItsOwnGain_data() {
    QTest::addColumn<EqGains>("gains");
    QTest::addColumn<double>("preamp");
    QTest::addColumn<double>("bass");
    QTest::addColumn<double>("treble");
    QTest::addColumn<double>("preGain");
    QTest::addColumn<double>("loudestBand");
    QTest::newRow("treble 30 on Rock") << builtIn("Rock").gains << 0.0 << 0.0 << 30.0 << 0.0 << 12.0;
    QTest::newRow("bass 30 on Flat") << flat() << 0.0 << 30.0 << 0.0 << 0.0 << 12.0;
    QTest::newRow("preamp 10, treble 30") << flat() << 10.0 << 0.0 << 30.0 << 10.0 << 12.0;
    // The ceiling is the preamp itself and not zero: with a negative preamp the treble boost must
    // not bring the pre-gain back up to 0.
    QTest::newRow("preamp -5, treble 30") << flat() << -5.0 << 0.0 << 30.0 << -5.0 << 12.0;
    // A cut is not held back by the preamp, so the pre-gain falls to -24. The loudest band stays
    // at 0 because the treble leaves the low bands alone.
    QTest::newRow("treble -30 lowers all") << flat() << 0.0 << 0.0 << -30.0 << -24.0 << 0.0;
    QTest::newRow("preamp alone") << builtIn("Dance").gains << 6.0 << 0.0 << 0.0 << 6.0 << 6.6;
  }
  void enginesNeverLiftABandBeyondThePreampPlusItsOwnGain() {
    QFETCH(EqGains, gains);
    QFETCH(double, preamp);
    QFETCH(double, bass);
    QFETCH(double, treble);
    QFETCH(double, preGain);
    QFETCH(double, loudestBand);
    QCOMPARE(enginePreGainDb(preamp, bass, treble), preGain);
    const EqGains bands = engineBandGains(gains, bass, treble);
    QCOMPARE(*std::max_element(bands.begin(), bands.end()), loudestBand);
    // The loudest band proves only the upper limit; this also covers cuts, such as the -15 dB that
    // a treble of -30 would give at 4 kHz.
    for (double g : bands) QVERIFY(g >= -12 && g <= 12);
  }

  void stateRoundTripsThroughItsStoredTextInTheDocumentedOrder() {
    EqState s;
    s.isOn = true;
    // The quotes in the id show that text is escaped on writing and restored on reading.
    s.presetId = "p_Warm \"night\"_x";
    s.preamp = -2.5;
    s.bass = 7;
    s.treble = -3.5;
    s.customGains = {1, -2, 3.5, 0, 0, 0, 0, 0, 0, 12};
    const QString text = s.toJsonText();
    // The order is checked on the text itself, since reading it back would succeed with the keys
    // in any order. Whole numbers are written without a fraction, 7 and not 7.0.
    QVERIFY2(
        text.startsWith("{\"isOn\":true,\"presetId\":\"p_Warm \\\"night\\\"_x\",\"preamp\":-2.5,\"bass\":7,"
                        "\"treble\":-3.5,\"customGains\":[1,-2,3.5,"),
        qPrintable(text));
    QCOMPARE(EqState::fromJsonText(text), s);
  }

  // One unreadable field costs the whole state; nothing is kept from the fields beside it that are
  // fine.
  void unreadableStoredStateFallsBackToTheInitialOne_data() {
    QTest::addColumn<QString>("text");
    const QString gains = "[0,0,0,0,0,0,0,0,0,0]";
    QTest::newRow("no customGains") << R"({"isOn":true,"presetId":"p_3","preamp":0,"bass":0,"treble":0})";
    QTest::newRow("isOn as text")
        << R"({"isOn":"yes","presetId":"p_3","preamp":0,"bass":0,"treble":0,"customGains":)" + gains + "}";
    QTest::newRow("bass as text")
        << R"({"isOn":true,"presetId":"p_3","preamp":0,"bass":"1","treble":0,"customGains":)" + gains + "}";
    QTest::newRow("eleven bands")
        << R"({"isOn":true,"presetId":"p_3","preamp":0,"bass":0,"treble":0,"customGains":[0,0,0,0,0,0,0,0,0,0,0]})";
    QTest::newRow("a band as text")
        << R"({"isOn":true,"presetId":"p_3","preamp":0,"bass":0,"treble":0,"customGains":[0,0,0,0,"1",0,0,0,0,0]})";
    QTest::newRow("NaN")
        << R"({"isOn":true,"presetId":"p_3","preamp":NaN,"bass":0,"treble":0,"customGains":)" + gains + "}";
    QTest::newRow("not JSON") << "eq on";
  }
  void unreadableStoredStateFallsBackToTheInitialOne() {
    QFETCH(QString, text);
    QCOMPARE(EqState::fromJsonText(text), EqState::initial());
  }

  // A number out of range is treated more gently than one of the wrong type: it moves to the
  // nearest limit and the rest of the state is kept.
  void storedStateOutsideTheRangesIsHeldToThem() {
    const EqState s = EqState::fromJsonText(
        R"({"isOn":true,"presetId":"p_3","preamp":50,"bass":-99,"treble":31,"customGains":[20,0,0,0,0,0,0,0,0,-13]})");
    QCOMPARE(s.preamp, 10.0);
    QCOMPARE(s.bass, -30.0);
    QCOMPARE(s.treble, 30.0);
    QCOMPARE(s.customGains[0], 12.0);
    QCOMPARE(s.customGains[9], -12.0);
  }

  void presetRoundTripsAndListsCustomBuiltInsThenUserPresetsByTime() {
    const EqPreset newer{"p_B_2", "B", EqGains{}, EqPreset::user, 1.8e12};
    const EqPreset older{"p_A_1", "A", EqGains{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, EqPreset::user, 1.7e12};
    const QString text = older.toJsonText();
    QVERIFY2(text.startsWith("{\"id\":\"p_A_1\",\"title\":\"A\",\"gains\":[1,1,1,1,1,1,1,1,1,1],\"type\":1,"),
             qPrintable(text));
    QCOMPARE(EqPreset::fromJson(QJsonDocument::fromJson(text.toUtf8()).object()),
             std::optional<EqPreset>(older));

    EqGains custom{};
    custom[3] = 4;
    // The newer preset is passed first, so the order checked below can only come from the
    // timestamps.
    const QList<EqPreset> all = eqPresetsInDisplayOrder(custom, {newer, older});
    // One Custom, 18 further built-in presets and the two of the user.
    QCOMPARE(all.size(), 21);
    QCOMPARE(all[0].id, QString("p_0"));
    QCOMPARE(all[0].title, QString("Custom"));
    QCOMPARE(all[0].gains, custom);
    for (int i = 1; i <= 18; ++i) QCOMPARE(all[i].id, QString("p_%1").arg(i));
    QCOMPARE(all[18].title, QString("Vocal Booster"));
    QCOMPARE(all[19].id, older.id);
    QCOMPARE(all[20].id, newer.id);
  }

  void storedUserPresetsKeepTheReadableOnes() {
    const QString text =
        '[' + userPresetJson("p_ok_1", 1.7e12) + ",{\"id\":\"p_x\",\"title\":3}," +
        R"({"id":"p_nan","title":"N","gains":[0,0,0,0,0,0,0,0,0,NaN],"type":1,"timestamp":1},)" +
        R"({"id":"p_big","title":"B","gains":[0,0,0,0,0,0,0,0,0,0,0],"type":1,"timestamp":1},)" +
        R"({"id":"p_t","title":"T","gains":[0,0,0,0,0,0,0,0,0,0],"type":"1","timestamp":1},)" +
        userPresetJson("p_ok_2", 1.8e12) + ']';
    // A bare NaN is no JSON; it must cost only its own preset, not the whole list.
    const EqUserPresetStore::Parsed parsed = EqUserPresetStore::parse(text);
    QVERIFY(parsed.readable);
    // Dropped are a title that is a number, a gain of NaN, a list of eleven gains and a type given
    // as text.
    QCOMPARE(parsed.dropped, 4);
    QCOMPARE(parsed.presets.size(), 2);
    QCOMPARE(parsed.presets[0].id, QString("p_ok_1"));
    QCOMPARE(parsed.presets[1].id, QString("p_ok_2"));
    // An object where the list should be makes the whole text unreadable, which is told apart from
    // a list that merely lost some entries.
    QVERIFY(!EqUserPresetStore::parse(R"({"id":"p_1"})").readable);
  }
};

QTEST_GUILESS_MAIN(EqModelTest)
#include "eq_model_test.moc"
