// The floating equalizer as a user meets it: inert controls until it is switched on, faders that
// turn a preset into the custom curve, saving and deleting user presets through the prompts,
// dragging the panel within the window, the unavailable banner and the left-to-right faders of
// right-to-left languages. The fader's own arithmetic is checked on its own.

#include <malloc.h>

#include <QtTest>

#include "core/playback/eq_controller.h"
#include "features/equalizer/equalizer_panel.h"
#include "features/equalizer/fader_math.h"
#include "shared/navigation/screen_flags.h"
#include "shared/widgets/qml_dialog_service.h"
#include "support/fake_dialog_service.h"
#include "support/qml_harness.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

struct PanelRig {
  explicit PanelRig(bool rtl = false, QSize window = {900, 800}) : h(window) {
    h.container().override<DialogService>(dialogServiceProvider, dialogs);
    root = h.load(QmlHarness::mirroredPage("FloatingEqualizer { anchors.fill: parent }", rtl));
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    QTRY_COMPARE(find("equalizerPanel")->scale(), 1.0);  // the opening animation has ended
  }
  // The edits send to the engines in the background: the engines close only after those sends.
  ~PanelRig() { test::runTask(h.container().read(playerServiceProvider).dispose()); }
  EqController& eq() { return h.container().read(eqControllerProvider); }
  QQuickItem* find(const char* name) { return QmlHarness::find(root, name); }
  QQuickItem* chip(const QString& id) { return find(qPrintable("presetChip_" + id)); }
  void click(QQuickItem* item, QPointF at) {
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
  }
  void click(QQuickItem* item) { click(item, {item->width() / 2, item->height() / 2}); }
  // A press near the top of a fader: 1 px into its travel.
  void pressFaderTop(int band) {
    QQuickItem* fader = find(qPrintable(QString("eqFader%1").arg(band)));
    click(fader, {fader->width() / 2, FaderMath::kMargin + 1});
  }
  QRectF panelRect() {
    QQuickItem* panel = find("equalizerPanel");
    return QRectF(panel->mapToScene({0, 0}), panel->size());
  }
  // Drags the header's middle by `by`; none: to the window's bottom-right corner.
  void dragHeader(std::optional<QPointF> by = std::nullopt) {
    QQuickItem* handle = find("equalizerDragHandle");
    const QPoint at = handle->mapToScene({handle->width() / 2, handle->height() / 2}).toPoint();
    if (!by) by = QPointF(h.window()->width() - 2, h.window()->height() - 2) - at;
    QTest::mousePress(h.window(), Qt::LeftButton, {}, at);
    for (int i = 1; i <= 10; ++i) QTest::mouseMove(h.window(), at + (*by * i / 10).toPoint());
    QTest::mouseRelease(h.window(), Qt::LeftButton, {}, at + by->toPoint());
  }

  std::shared_ptr<FakeDialogService> dialogs = std::make_shared<FakeDialogService>();
  QmlHarness h;
  QQuickItem* root = nullptr;
};

const QString kRock = "p_15";

}  // namespace

class EqualizerPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void faderArithmetic_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("gain");
    QTest::newRow("very top") << 0.0 << 140.0 << 12.0;
    QTest::newRow("top of the travel") << 12.5 << 140.0 << 12.0;
    QTest::newRow("1 px below it: 11.79 sent as 12") << 13.5 << 140.0 << 12.0;
    QTest::newRow("middle") << 70.0 << 140.0 << 0.0;
    QTest::newRow("a quarter down") << 12.5 + 115 / 4.0 << 140.0 << 6.0;
    QTest::newRow("very bottom") << 140.0 << 140.0 << -12.0;
    QTest::newRow("below the bottom") << 400.0 << 180.0 << -12.0;
  }
  void faderArithmetic() {
    QFETCH(double, y);
    QFETCH(double, height);
    QFETCH(double, gain);
    QCOMPARE(FaderMath::gainAt(y, height), gain);
    QCOMPARE(FaderMath::capY(FaderMath::gainAt(y, height), height),
             FaderMath::kMargin + (height - 25) * (1 - (gain + 12) / 24));
  }

  void faderStepsStayOnTheGridAndInRange() {
    QCOMPARE(FaderMath::nudged(12, 1), 12.0);
    QCOMPARE(FaderMath::nudged(-12, -1), -12.0);
    QCOMPARE(FaderMath::nudged(2.3, 1), 3.0);  // 2.8 snaps to the grid
    QCOMPARE(FaderMath::gainText(-0.0), QString("0.0"));
    QCOMPARE(FaderMath::gainText(-3.5), QString("-3.5"));
  }

  void controlsReactOnlyWhileTheEqualizerIsOn() {
    PanelRig rig;
    QQuickItem* controls = rig.find("equalizerControls");
    QVERIFY(!controls->isEnabled());
    QCOMPARE(controls->opacity(), 0.4);
    rig.pressFaderTop(3);
    QCOMPARE(rig.eq().state().presetId, QString("p_1"));

    rig.click(rig.find("equalizerSwitch"));
    QTRY_VERIFY(rig.eq().state().isOn);
    QVERIFY(controls->isEnabled());
    QTRY_COMPARE(controls->opacity(), 1.0);
  }

  void movingAFaderOfAPresetSelectsCustomAndOffersToSaveIt() {
    PanelRig rig;
    rig.click(rig.find("equalizerSwitch"));
    QTRY_VERIFY(rig.eq().state().isOn);
    test::runTask(rig.eq().applyPreset(kRock));  // its chip lies beyond the strip's end
    QVERIFY(!rig.find("savePresetButton")->isVisible());
    rig.pressFaderTop(3);
    QCOMPARE(rig.eq().state().presetId, QString("p_0"));
    QCOMPARE(rig.eq().state().customGains[3], 12.0);
    QCOMPARE(rig.eq().state().customGains[0], rig.eq().presetById(kRock).gains[0]);
    QTRY_VERIFY(rig.find("savePresetButton")->isVisible());
    QVERIFY(rig.chip("p_0")->property("modelData").toMap().value("selected").toBool());
  }

  void savingTrimsTheNameRefusesTakenNamesAndDeletingSelectsFlat() {
    PanelRig rig;
    rig.click(rig.find("equalizerSwitch"));
    QTRY_VERIFY(rig.eq().state().isOn);
    rig.pressFaderTop(0);
    QTRY_VERIFY(rig.find("savePresetButton")->isVisible());

    rig.dialogs->answers = {QVariant("  Warm  ")};
    rig.click(rig.find("savePresetButton"));
    QTRY_VERIFY(rig.eq().state().presetId.startsWith("p_Warm_"));
    QCOMPARE(rig.eq().userPresets().size(), 1);
    const EqPreset warm = rig.eq().userPresets().first();
    QCOMPARE(warm.title, QString("Warm"));
    QCOMPARE(warm.id, rig.eq().state().presetId);
    QCOMPARE(rig.dialogs->requests.last().title, QString("Save Preset"));
    QCOMPARE(rig.dialogs->requests.last().hint, QString("Preset name"));
    QCOMPARE(rig.dialogs->requests.last().confirmLabel, QString("Save"));
    // The new chip, last of the strip, is brought into view.
    QQuickItem* strip = rig.find("presetStrip");
    QTRY_VERIFY(rig.chip(warm.id) != nullptr);
    QTRY_VERIFY(rig.chip(warm.id)->mapToItem(strip, {0, 0}).x() >= 0);
    QTRY_VERIFY(rig.chip(warm.id)->mapToItem(strip, {rig.chip(warm.id)->width(), 0}).x() <= strip->width());

    rig.pressFaderTop(1);  // custom again, so Save Preset is offered
    for (const char* taken : {"warm", "flat", "   "}) {
      rig.dialogs->answers = {QVariant(taken)};
      rig.click(rig.find("savePresetButton"));
      QTRY_COMPARE(rig.dialogs->requests.last().validationError,
                   QString(*taken == ' ' ? "Enter a name." : "A preset with that name exists."));
      QCOMPARE(rig.eq().userPresets().size(), 1);
    }

    test::runTask(rig.eq().applyPreset(warm.id));  // the strip went back to the custom chip
    QTRY_VERIFY(rig.find("deletePresetButton")->isVisible());
    rig.dialogs->answers = {QVariant(true)};
    rig.click(rig.find("deletePresetButton"));
    QTRY_COMPARE(rig.eq().state().presetId, QString("p_1"));
    QCOMPARE(rig.dialogs->requests.last().title, QString("Delete \"Warm\"?"));
    QCOMPARE(rig.dialogs->requests.last().confirmLabel, QString("Delete"));
    QCOMPARE(rig.eq().userPresets().size(), 0);
  }

  // The panel may go while its name prompt is still open: the prompt goes on judging names by the
  // stored presets, and its answer saves nothing.
  void aPromptThatOutlivesItsPanelStillJudgesNamesAndSavesNothing() {
    QmlHarness h;
    DialogRequests requests(nullptr);
    h.container().override<DialogService>(dialogServiceProvider,
                                          std::make_shared<QmlDialogService>(requests));
    QPointer<PendingDialog> prompt;
    connect(&requests, &DialogRequests::requested, this, [&](PendingDialog* d) { prompt = d; });
    auto panel = std::make_unique<EqualizerPanel>(h.container());
    panel->savePreset();
    QTRY_VERIFY(prompt);
    mallopt(M_PERTURB, 0xa5);  // freed memory is overwritten: a read of the gone panel shows
    panel.reset();
    mallopt(M_PERTURB, 0);

    prompt->submit("flat");
    QCOMPARE(prompt->error(), QString("A preset with that name exists."));
    prompt->submit("Warm");
    QVERIFY(prompt->isDone());
    QTRY_VERIFY(prompt.isNull());  // the flow has taken the answer and let the prompt go
    QVERIFY(h.container().read(eqControllerProvider).userPresets().isEmpty());
    test::runTask(h.container().read(playerServiceProvider).dispose());
  }

  void thePanelKeeps12PxInsideTheWindow() {
    PanelRig rig;
    QTRY_VERIFY(rig.panelRect().height() > 100);
    const QRectF start = rig.panelRect();
    QCOMPARE(start.center().x(), 450.0);
    rig.dragHeader();  // far beyond the reach of the panel
    QTRY_COMPARE(rig.panelRect().right(), 900.0 - 12);
    QCOMPARE(rig.panelRect().bottom(), 800.0 - 12);
    rig.dragHeader(QPointF(-100, 0));
    QTRY_COMPARE(rig.panelRect().right(), 900.0 - 12 - 100);

    rig.h.window()->resize(700, 800);
    QTRY_COMPARE(rig.panelRect().right(), 700.0 - 12);
    QCOMPARE(rig.panelRect().width(), 560.0);
  }

  void aNarrowWindowMakesThePanel24PxNarrower() {
    PanelRig rig(false, {500, 800});
    QTRY_COMPARE(rig.panelRect().width(), 476.0);
    QCOMPARE(rig.panelRect().left(), 12.0);
  }

  void closeClearsTheFlag() {
    PanelRig rig;
    rig.h.container().read(equalizerVisibleProvider).set(true);
    rig.click(rig.find("equalizerClose"));
    QTRY_VERIFY(!rig.h.container().read(equalizerVisibleProvider).get());
  }

  void anUnavailableEqualizerExplainsItselfAndStaysInert() {
    PanelRig rig;
    rig.h.container().read(eqAvailableProvider).set(false);
    QTRY_VERIFY(!rig.find("equalizerSwitch")->isEnabled());
    rig.click(rig.find("equalizerSwitch"));
    QVERIFY(!rig.eq().state().isOn);
    QVERIFY(!rig.find("equalizerControls")->isEnabled());
    test::runTask(rig.eq().setEnabled(true));  // switched on elsewhere: still inert
    QVERIFY(!rig.find("equalizerControls")->isEnabled());
  }

  void bandsStayLowestLeftInRightToLeftLayouts() {
    PanelRig rig(true);
    QVERIFY(rig.find("eqFader0")->mapToScene({0, 0}).x() < rig.find("eqFader9")->mapToScene({0, 0}).x());
  }
};

QTEST_MAIN(EqualizerPanelTest)
#include "equalizer_panel_test.moc"
