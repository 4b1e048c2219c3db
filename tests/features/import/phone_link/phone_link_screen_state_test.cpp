// The phone-link screen's state over a real controller on loopback: a shown screen starts a link
// after the current turn, a screen that goes stops only the link it started, the buttons reach
// the controller, "Send to Phone" sends what the track picker chose, and the older way hands the
// right tracks to phone share.

#include <QtTest>

#include "core/telemetry/analytics.h"
#include "features/import/phone_link/phone_link_providers.h"
#include "features/import/phone_link/phone_link_screen_state.h"
#include "features/import/phone_link/transfer_log.h"
#include "features/import/phone_share/phone_share_opening.h"
#include "link_phone_peer.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"
#include "support/fake_clock.h"
#include "support/library_fixture.h"
#include "support/phone_library.h"
#include "support/posted_events.h"
#include "support/track_picker_host.h"

using namespace qlm;

namespace {

struct ScreenRig : test::PhoneLibrary {
  NoticeService notices;
  test::FakeClock clock;
  CurrentTransferLog log;
  Analytics analytics{TelemetryConfig{}};
  QStringList addresses{"192.168.1.20"};
  ProviderContainer c;
  std::shared_ptr<PhoneLinkController> controller;

  ScreenRig() {
    controller = std::make_shared<PhoneLinkController>(PhoneLinkDeps{
        *db, tracks, *storage, *artwork, notices, clock, log, analytics,
        [](QStringList paths) -> qlm::Task<QList<std::optional<QString>>> {
          co_return QList<std::optional<QString>>(paths.size());
        },
        [this] { return addresses; }, [] { return QStringLiteral("Desk"); }, test::loopbackLinkServer()});
    c.override(phoneLinkControllerProvider, controller);
    c.override(realmProvider, db);
  }
  // A screen that went stops its link in the background: let that end before the library goes.
  ~ScreenRig() {
    if (!QTest::qWaitFor([this] { return state().phase == LinkPhase::idle; }, 5000))
      qWarning("the link never stopped");
  }
  const PhoneLinkState& state() const { return controller->state(); }
  QString key() const { return state().qrText->section("&key=", 1).section('&', 0, 0); }
  quint16 port() const { return *controller->server()->port(); }
  void open(PhoneLinkOpening opening) { openPhoneLink(c, std::move(opening)); }
  void addTrack(const QString& id) { test::addTrack(*db, test::givenTrack(id, id.toUpper())); }
};

}  // namespace

class PhoneLinkScreenStateTest : public QObject {
  Q_OBJECT
 private slots:
  void aShownScreenStartsALinkWithTheOpeningsTracksAfterThisTurn() {
    ScreenRig rig;
    rig.addTrack("a");
    rig.open(PhoneLinkOpening{std::nullopt, {"a"}});
    PhoneLinkScreenState screen(rig.c);
    QCOMPARE(rig.state().phase, LinkPhase::idle);  // nothing happens inside the build
    QCOMPARE(screen.view().title, QString("Transfer tracks"));
    QTRY_VERIFY(rig.state().qrText.has_value());
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"a"}));
    QCOMPARE(screen.view().outboxNote, QString("1 track(s) will be sent when the phone connects."));
  }

  void aNewScreenOutlivesTheOldOnesGoingAndEndsItsOwnLink() {
    ScreenRig rig;
    rig.open(PhoneLinkOpening{SharePeer::iphone, {}});
    auto first = std::make_unique<PhoneLinkScreenState>(rig.c);
    QCOMPARE(first->view().title, QString("iPhone"));
    QTRY_VERIFY(rig.state().qrText.has_value());
    const QString firstKey = rig.key();

    // A second request while the first link runs: the new screen starts a new link (a new
    // key); the old screen going afterwards leaves it running.
    rig.addTrack("b");
    rig.open(PhoneLinkOpening{std::nullopt, {"b"}});
    auto second = std::make_unique<PhoneLinkScreenState>(rig.c);
    QTRY_VERIFY(rig.state().qrText && rig.key() != firstKey);
    first.reset();
    // Nothing may happen: the old screen going must not stop the new link, neither at once nor
    // a turn later; a peer's hello then still finds it.
    QVERIFY(test::handlePostedEvents());
    QCOMPARE(rig.state().phase, LinkPhase::waiting);
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"b"}));
    QCOMPARE(test::LinkPhonePeer(rig.port(), rig.key()).hello().status, 200);

    second.reset();
    QTRY_COMPARE(rig.state().phase, LinkPhase::idle);
    QVERIFY(!rig.controller->server());
  }

  void buttonsReachTheControllerAndTheBackButtonClosesTheScreen() {
    ScreenRig rig;
    rig.open(PhoneLinkOpening{SharePeer::android, {}});
    PhoneLinkScreenState screen(rig.c);
    QSignalSpy changed(&screen, &PhoneLinkScreenState::changed);
    QTRY_VERIFY(rig.state().qrText.has_value());
    QVERIFY(!changed.isEmpty());
    QCOMPARE(test::LinkPhonePeer(rig.port(), rig.key()).hello("Ana", "ios").status, 200);
    QCOMPARE(screen.view().content, QString("connected"));
    QCOMPARE(screen.view().connectedText, QString("Connected to Ana"));

    rig.addTrack("x");
    screen.sendToPhone({});
    QVERIFY(!rig.state().outbox);
    screen.sendToPhone({"x"});
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"x"}));
    QVERIFY(!screen.view().canPickTracks);

    // Disconnect: a new invitation that carries the unfinished batch over.
    const QString before = rig.key();
    screen.disconnect();
    QTRY_VERIFY(rig.state().qrText && rig.key() != before);
    QCOMPARE(screen.view().content, QString("waiting"));
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"x"}));

    screen.close();
    QVERIFY(!rig.c.read(phoneLinkOpenProvider).get());
  }

  void sendToPhoneSendsWhatThePickerChoseAndNothingWhenItIsCancelled() {
    ScreenRig rig;
    for (const QString id : {"y", "x"}) rig.addTrack(id);
    rig.open(PhoneLinkOpening{SharePeer::android, {}});
    PhoneLinkScreenState screen(rig.c);
    QTRY_VERIFY(rig.state().qrText.has_value());
    QCOMPARE(test::LinkPhonePeer(rig.port(), rig.key()).hello("Ana", "ios").status, 200);
    test::TrackPickerHost pickers(rig.c);

    screen.pickTracks();
    QTRY_VERIFY(pickers.latest());
    QCOMPARE(pickers.latest()->visibleIds(), QStringList({"x", "y"}));
    QCOMPARE(pickers.latest()->selectedCount(), 0);
    pickers.latest()->toggleAll();
    pickers.latest()->cancel();
    QTRY_VERIFY(!pickers.latest());
    QVERIFY(!rig.state().outbox);

    screen.pickTracks();
    QTRY_COMPARE(pickers.opened.size(), 2);
    QCOMPARE(pickers.latest()->selectedCount(), 0);  // a new picker: nothing kept from the last
    pickers.latest()->toggleAll();
    pickers.latest()->done();
    QTRY_VERIFY(rig.state().outbox.has_value());
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"x", "y"}));
  }

  // The picker lies above every screen: a screen that goes while it is open gets no answer.
  void aPickerThatOutlivesItsScreenSendsNothing() {
    ScreenRig rig;
    rig.addTrack("x");
    rig.open(PhoneLinkOpening{SharePeer::android, {}});
    auto screen = std::make_unique<PhoneLinkScreenState>(rig.c);
    QTRY_VERIFY(rig.state().qrText.has_value());
    test::TrackPickerHost pickers(rig.c);
    screen->pickTracks();
    QTRY_VERIFY(pickers.latest());
    screen.reset();
    pickers.latest()->toggleAll();
    pickers.latest()->done();
    QTRY_VERIFY(!pickers.latest());
    QVERIFY(!rig.state().outbox);
  }

  void tryAgainStartsAgainWithoutANetworkAndFailsTheSameWay() {
    ScreenRig rig;
    rig.addresses.clear();
    rig.open(PhoneLinkOpening{});
    PhoneLinkScreenState screen(rig.c);
    QTRY_COMPARE(screen.view().content, QString("failed"));
    QVERIFY(screen.view().failureText.startsWith("This computer is not connected to a network."));
    screen.retry();
    QCOMPARE(screen.view().content, QString("failed"));
    rig.addresses = {"10.0.0.2"};
    screen.retry();
    QTRY_COMPARE(screen.view().content, QString("waiting"));
    QTRY_VERIFY(rig.state().qrText.has_value());
  }

  void theOlderWayTakesTheUnfinishedBatchElseTheOpeningsTracks() {
    ScreenRig rig;
    for (const QString id : {"a", "b", "c"}) rig.addTrack(id);
    rig.c.read(cloudBrowserOpenProvider).set(true);
    rig.open(PhoneLinkOpening{SharePeer::iphone, {"a"}});
    {
      PhoneLinkScreenState screen(rig.c);
      QTRY_VERIFY(rig.state().outbox.has_value());
      rig.controller->sendToPhone({"b", "c"});
      screen.useOlderWay();
    }
    const PhoneShareOpening share = rig.c.read(phoneShareOpeningProvider).get();
    QCOMPARE(share.peer, std::optional(SharePeer::iphone));
    QCOMPARE(share.direction, ShareDirection::send);
    QCOMPARE(share.trackIds, QStringList({"a", "b", "c"}));
    QVERIFY(rig.c.read(phoneShareOpenProvider).get());
    QVERIFY(!rig.c.read(phoneLinkOpenProvider).get());
    QVERIFY(!rig.c.read(cloudBrowserOpenProvider).get());
    QTRY_COMPARE(rig.state().phase, LinkPhase::idle);

    // Without an unfinished batch (the phone reported it done): the opening's tracks.
    rig.open(PhoneLinkOpening{std::nullopt, {"a", "b"}});
    PhoneLinkScreenState screen(rig.c);
    QTRY_VERIFY(rig.state().qrText.has_value());
    test::LinkPhonePeer phone(rig.port(), rig.key());
    phone.hello();
    phone.post("/v1/inbox/" + rig.state().outbox->batchId + "/done", "{\"received\":2,\"skipped\":0}");
    QVERIFY(rig.state().outbox->finished);
    screen.useOlderWay();
    QCOMPARE(rig.c.read(phoneShareOpeningProvider).get().trackIds, QStringList({"a", "b"}));
    QVERIFY(!rig.c.read(phoneShareOpeningProvider).get().peer);
  }
};

QTEST_GUILESS_MAIN(PhoneLinkScreenStateTest)
#include "phone_link_screen_state_test.moc"
