// The phone-share screen's state over a real controller on loopback: the form as the opening and
// the stored choices set it up, the track picker over the form's tracks, the iPhone's field check,
// the stored choices of a start, the form kept through "Try Again", and a screen that goes
// cancelling its run.

#include <QtTest>

#include "core/prefs/preference_store.h"
#include "features/import/phone_share/phone_share_opening.h"
#include "features/import/phone_share/phone_share_providers.h"
#include "features/import/phone_share/phone_share_screen_state.h"
#include "shared/navigation/screen_flags.h"
#include "support/library_fixture.h"
#include "support/phone_library.h"
#include "support/run_task.h"
#include "support/track_picker_host.h"

using namespace qlm;

namespace {

// Everything a screen reads, built anew for each test. The base is constructed before these
// members, so its folder is there for the preferences file. The container hands the controller to
// the screen under test, while the tests look at the same controller through state().
struct ScreenRig : test::PhoneLibrary {
  std::shared_ptr<PreferenceStore> prefs = PreferenceStore::open(env.root() + "/preferences.json");
  SystemClock clock;
  ProviderContainer c;
  std::shared_ptr<PhoneShareController> controller;

  ScreenRig() {
    // The import callback does nothing and the computer's address is fixed, which makes the QR
    // text predictable. The phone's port is one where no phone answers.
    controller = std::make_shared<PhoneShareController>(
        PhoneShareDeps{tracks, *storage, *artwork, clock, [](QStringList) -> qlm::Task<void> { co_return; },
                       [] { return QStringList{"127.0.0.1"}; }, test::loopbackShareServer(), closedPort(),
                       PhoneShareLimits{500, 5000, 500}, 10});
    c.override(phoneShareControllerProvider, controller);
    c.override(sharedPreferencesProvider, prefs);
    c.override(realmProvider, db);
  }
  // Runs before any member is destroyed and waits for the cancel to end, so no run outlives the
  // things the controller was given.
  ~ScreenRig() { test::runTask(controller->cancel()); }

  // A loopback port where nothing listens: the phone that is never there.
  static quint16 closedPort() {
    // With no port given the system picks a free one. The probe closes when it goes out of scope,
    // so a later connection to that port is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
  }
  const PhoneShareState& state() const { return controller->state(); }
  void open(PhoneShareOpening opening) { openPhoneShare(c, std::move(opening)); }
};

}  // namespace

class PhoneShareScreenStateTest : public QObject {
  Q_OBJECT
 private slots:
  void anOpeningFromPhoneLinkPresetsThePhoneAndTheTracks() {
    ScreenRig rig;
    // The cloud browser starts open so that the check below shows the phone-share opening closing
    // it.
    rig.c.read(cloudBrowserOpenProvider).set(true);
    rig.open(PhoneShareOpening{SharePeer::iphone, ShareDirection::send, {"a", "b", "c"}});
    QVERIFY(rig.c.read(phoneShareOpenProvider).get());
    QVERIFY(!rig.c.read(cloudBrowserOpenProvider).get());
    QCOMPARE(rig.c.read(selectedSectionProvider).get(), AppSection::importSrc);

    PhoneShareScreenState screen(rig.c);
    QVERIFY(screen.iphone() && screen.sending());
    QCOMPARE(screen.selectedText(), QString("3 selected"));
    QVERIFY(screen.canStart());
    QCOMPARE(screen.startLabel(), QString("Show QR Code"));
    QCOMPARE(screen.stepTwo(),
             QString("On the iPhone, open Import, then Android, choose Receive Tracks and scan the code."));
    QCOMPARE(screen.view().content, QString("form"));
  }

  void sendingWithoutTracksCannotStartReceivingCan() {
    ScreenRig rig;
    rig.open(PhoneShareOpening{});
    PhoneShareScreenState screen(rig.c);
    QVERIFY(!screen.iphone());
    QCOMPARE(screen.startLabel(), QString("Connect"));
    QVERIFY(!screen.canStart());
    // Receiving needs no tracks, so the same empty form that could not start a moment ago now can.
    screen.chooseSending(false);
    QVERIFY(screen.canStart());
    QCOMPARE(screen.stepOne(),
             QString("On the Android phone, open the screen that shares with iPhone and choose Send."));
    screen.chooseSending(true);
    screen.pickedTracks({"x", "y"});
    QVERIFY(screen.canStart());
    QCOMPARE(screen.trackIds(), QStringList({"x", "y"}));
  }

  void selectTracksOffersThePickerWithTheFormsTracksChosenAndDoneReplacesThem() {
    ScreenRig rig;
    for (const QString id : {"a", "b", "c"}) test::addTrack(*rig.db, test::givenTrack(id, id.toUpper()));
    // The order "c", "a" differs from the library's, which shows below whether the form's own list
    // was kept or rebuilt.
    rig.open(PhoneShareOpening{SharePeer::android, ShareDirection::send, {"c", "a"}});
    PhoneShareScreenState screen(rig.c);
    test::TrackPickerHost pickers(rig.c);

    screen.pickTracks();
    QTRY_VERIFY(pickers.latest());
    QCOMPARE(pickers.latest()->selectedCount(), 2);
    // The selection changes before the cancel, so an unchanged form proves that the picker works
    // on a copy of its own.
    pickers.latest()->toggleAll();  // Deselect All
    pickers.latest()->cancel();
    QTRY_VERIFY(!pickers.latest());
    QCOMPARE(screen.trackIds(), QStringList({"c", "a"}));  // the form as it was

    screen.pickTracks();
    // The first picker also counts in this list, so two means that the second one has opened.
    QTRY_COMPARE(pickers.opened.size(), 2);
    // From "c" and "a", dropping row 0 and adding row 1 leaves "b" and "c". They come back in the
    // list's order, not in the order of choosing.
    pickers.latest()->toggle(0);  // A out
    pickers.latest()->toggle(1);  // B in
    // Attached just before done(), so the spy counts no signal from the steps above.
    QSignalSpy form(&screen, &PhoneShareScreenState::formChanged);
    pickers.latest()->done();
    QTRY_COMPARE(screen.trackIds(), QStringList({"b", "c"}));
    QVERIFY(!form.isEmpty());
    QCOMPARE(screen.selectedText(), QString("2 selected"));
  }

  void anIphoneStartChecksTheWifiFieldsAndStoresTheChoices() {
    ScreenRig rig;
    rig.open(PhoneShareOpening{SharePeer::iphone, ShareDirection::receive, {}});
    {
      // The inner block ends the screen's life while the rig lives on, so the effect of its
      // destruction can be seen from outside.
      PhoneShareScreenState screen(rig.c);
      screen.chooseSending(false);
      // Both fields are still empty: the start ends at the field check, before the controller
      // leaves idle.
      screen.start();
      QCOMPARE(screen.error(), QString("Type the Wi-Fi name and its password."));
      QCOMPARE(rig.state().phase, SharePhase::idle);
      screen.choosePeer(false);  // choosing a phone clears the message
      QVERIFY(screen.error().isEmpty());
      screen.choosePeer(true);

      // The name is trimmed before use: "  Home Net " becomes "Home Net" both in the QR text and
      // in the stored choice.
      screen.setSsid("  Home Net ");
      screen.setPassword("secret123");
      screen.start();
      QVERIFY(screen.error().isEmpty());
      // The QR text appears some time after start() returns, so this has to wait before it is
      // read.
      QTRY_VERIFY(rig.state().qrText.has_value());
      QCOMPARE(*rig.state().qrText, QString("QLM;SSID:Home Net;PASS:secret123;IP:127.0.0.1;MODE:Receiving"));
      QCOMPARE(screen.view().content, QString("waiting"));
      QCOMPARE(rig.prefs->getString("phone_share_peer"), std::optional<QString>("iphone"));
      QCOMPARE(rig.prefs->getString("phone_share_wifi_name"), std::optional<QString>("Home Net"));
      // The name is stored for the next time; the password must not turn up among the preferences
      // under this key.
      QVERIFY(!rig.prefs->getString("phone_share_password"));
      QVERIFY(rig.controller->serverPort() != 0);
    }
    // The screen went: its run is cancelled and its server no longer listens.
    QTRY_COMPARE(rig.state().phase, SharePhase::idle);
    QCOMPARE(rig.controller->serverPort(), quint16(0));

    // The next screen without a phone of its own takes the stored one and the Wi-Fi name.
    rig.open(PhoneShareOpening{});
    // With nothing stored, an opening like this one gives Android, so an iPhone here can come only
    // from the choice stored above.
    PhoneShareScreenState next(rig.c);
    QVERIFY(next.iphone());
    QCOMPARE(next.ssid(), QString("Home Net"));
    QVERIFY(next.password().isEmpty());
  }

  void tryAgainAfterAFailedAndroidStartKeepsTheTypedAddress() {
    ScreenRig rig;
    rig.open(PhoneShareOpening{SharePeer::android, ShareDirection::send, {}});
    PhoneShareScreenState screen(rig.c);
    screen.chooseSending(false);
    // A valid address whose port refuses connections, so the start passes the form and fails at
    // connecting.
    screen.setPhoneIp("127.0.0.1");
    screen.start();
    // Ten seconds instead of Qt Test's usual five leave the run time to give up by itself.
    QTRY_COMPARE_WITH_TIMEOUT(screen.view().content, QString("failed"), 10000);
    QCOMPARE(screen.view().failureText, QString("Connection Failed, Please Try Again"));
    // The choice is stored although the run failed.
    QCOMPARE(rig.prefs->getString("phone_share_peer"), std::optional<QString>("android"));
    // Ends the failed run but leaves the form alone: both the typed address and the receiving
    // direction survive.
    screen.reset();
    QCOMPARE(screen.view().content, QString("form"));
    QCOMPARE(screen.phoneIp(), QString("127.0.0.1"));
    QVERIFY(!screen.sending());
  }

  void theBackButtonClosesTheScreen() {
    ScreenRig rig;
    rig.open(PhoneShareOpening{});
    PhoneShareScreenState screen(rig.c);
    // Closing clears the flag that shows the screen; the state object itself lives until the test
    // ends.
    screen.close();
    QVERIFY(!rig.c.read(phoneShareOpenProvider).get());
  }
};

QTEST_GUILESS_MAIN(PhoneShareScreenStateTest)
#include "phone_share_screen_state_test.moc"
