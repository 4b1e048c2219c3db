// The equalizer's band faders as a person reads them. "Dance", chosen with a click, shows its ten
// gains in the figures above the faders and each fader's cap at its gain, in the panel opened from
// the now-playing screen and in the one opened from Settings; a fader pressed at its top reads
// 12.0 and turns the curve into the custom one. What is chosen lands in the settings file. Any
// warning fails the journey.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "core/prefs/preference_store.h"
#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const QStringList kDance{"3.6", "6.6", "5.0", "0.0", "1.9", "3.7", "5.2", "4.5", "3.6", "0.0"};

// The equalizer's state as the settings file holds it.
QJsonObject storedEqualizer(const AppFolders& folders) {
  QFile file(PreferenceStore::filePathIn(folders.supportDir()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonObject prefs = QJsonDocument::fromJson(file.readAll()).object();
  return QJsonDocument::fromJson(prefs.value("eq_state_v1").toObject().value("text").toString().toUtf8())
      .object();
}

// Where a fader of `height` draws its cap's centre for a figure: +12 dB at the top of its travel,
// -12 dB at the bottom, 12.5 px inside each end.
double capCentreFor(const QString& figure, double height) {
  return 12.5 + (height - 25) * (1 - (figure.toDouble() + 12) / 24);
}

// The ten figures read `figures`, and each fader's cap stands where its figure puts it.
void expectFaders(WindowSession& s, const QStringList& figures) {
  for (int band = 0; band < figures.size(); ++band) {
    QQuickItem* figure = waitForItem(s, QStringLiteral("eqGain%1").arg(band));
    QVERIFY(figure);
    QTRY_COMPARE(figure->property("text").toString(), figures[band]);
    QQuickItem* fader = s.find(QStringLiteral("eqFader%1").arg(band));
    QVERIFY(fader);
    QQuickItem* cap = childNamed(fader, "faderCap");
    QVERIFY(cap);
    const double centre = sceneRect(cap).center().y() - sceneRect(fader).top();
    QTRY_VERIFY2(qAbs(centre - capCentreFor(figures[band], fader->height())) < 0.5,
                 qPrintable(QStringLiteral("band %1 shows %2 with its cap %3 px down a %4 px fader")
                                .arg(band)
                                .arg(figures[band])
                                .arg(centre)
                                .arg(fader->height())));
  }
}

// Opens the panel with a click on the named control and waits until it stands still.
void openEqualizer(WindowSession& s, const QString& opener) {
  clickOn(s, opener);
  QQuickItem* panel = waitForItem(s, "equalizerPanel");
  QVERIFY(panel);
  s.waitUntilStill(panel);
}

}  // namespace

class EqualizerJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void thePresetsGainsShowOnTheFadersInBothPanels() {
    storeSongs(env_.folders(), {"Song 01"});
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, "Song 01") != nullptr, 10000);
    s.clickWhenStill(rowTitled(s, "Song 01"));
    s.clickWhenStill(waitForItem(s, "miniPlayer"));

    // From the now-playing screen: switched on, "Dance" chosen.
    openEqualizer(s, "equalizerButton");
    clickOn(s, "equalizerSwitch");
    QTRY_VERIFY_WITH_TIMEOUT(storedEqualizer(env_.folders()).value("isOn").toBool(), 5000);
    clickOn(s, "presetChip_p_4");
    expectFaders(s, kDance);
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE_WITH_TIMEOUT(storedEqualizer(env_.folders()).value("presetId").toString(), QString("p_4"),
                              5000);

    // A press at the top of the fourth fader: the custom curve, Dance but for 12.0 there.
    QQuickItem* fourth = s.find("eqFader3");
    QVERIFY(fourth);
    QTest::mouseClick(&s.window(), Qt::LeftButton, {},
                      fourth->mapToScene({fourth->width() / 2, 4}).toPoint());
    QStringList custom = kDance;
    custom[3] = "12.0";
    expectFaders(s, custom);
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE_WITH_TIMEOUT(storedEqualizer(env_.folders()).value("presetId").toString(), QString("p_0"),
                              5000);
    clickOn(s, "equalizerClose");
    QTRY_VERIFY(s.find("equalizerPanel") == nullptr);

    // From Settings: the same curve, and Dance again with a click.
    pressKey(s, Qt::Key_Comma, Qt::ControlModifier);
    openEqualizer(s, "equalizerRow");
    expectFaders(s, custom);
    if (QTest::currentTestFailed()) return;
    clickOn(s, "presetChip_p_4");
    expectFaders(s, kDance);
    QTRY_COMPARE_WITH_TIMEOUT(storedEqualizer(env_.folders()).value("presetId").toString(), QString("p_4"),
                              5000);
  }
};

QTEST_MAIN(EqualizerJourney)
#include "equalizer_journey_test.moc"
