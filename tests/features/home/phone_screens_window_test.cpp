// The phone screens in the real window: the now-playing More menu opens phone link with the
// playing track; the invitation's QR code on screen reads back as the invitation; a phone (curl
// and a raw socket on loopback) connects, downloads a queued track and uploads a song, and the
// screen follows each step; "Send to Phone" sends what the track picker chose; a computer without
// a network shows the failure and "Try Again"; the older way opens phone share, whose iPhone form
// shows its own QR code. Screenshots of each step when QLM_SCREENSHOT_DIR is set
// (scripts/shell-screenshots).

#include <QProcess>
#include <QtTest>

#include "core/db/track_repository.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/playback/queue_controller.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "features/import/phone_link/phone_link_providers.h"
#include "features/import/phone_link/transfer_log.h"
#include "features/import/phone_share/phone_share_providers.h"
#include "features/library/artwork_store.h"
#include "features/library/library_tracks.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/scan/scan_service.h"
#include "features/library/track_list/track_menu.h"
#include "features/player/player_state.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"
#include "support/audio_fixtures.h"
#include "support/curl_runner.h"
#include "support/phone_library.h"
#include "support/raw_http_client.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::WindowSession;

namespace {

// The controllers of the running program, on loopback ports the system picks and with the
// addresses the test gives, so that the test needs no network and no fixed port.
void useLoopbackPhones(ProviderContainer& c, std::shared_ptr<QStringList> addresses) {
  std::shared_ptr<ScanService> scan = c.shared(scanServiceProvider);
  c.override(phoneLinkControllerProvider,
             std::make_shared<PhoneLinkController>(PhoneLinkDeps{
                 c.read(realmProvider), c.read(trackRepositoryProvider), c.read(appStorageProvider),
                 c.read(artworkStoreProvider), c.read(noticeServiceProvider), c.read(clockProvider),
                 c.read(currentTransferLogProvider), c.read(analyticsProvider),
                 [scan](QStringList paths) {
                   return scan->storeAndImport(std::move(paths), QStringLiteral("phone_link"), true);
                 },
                 [addresses] { return *addresses; }, [] { return QStringLiteral("Desk"); },
                 test::loopbackLinkServer()}));
  c.override(phoneShareControllerProvider,
             std::make_shared<PhoneShareController>(PhoneShareDeps{
                 c.read(trackRepositoryProvider), c.read(appStorageProvider), c.read(artworkStoreProvider),
                 c.read(clockProvider), [](QStringList) -> qlm::Task<void> { co_return; },
                 [addresses] { return *addresses; }, test::loopbackShareServer()}));
}

QString keyOf(const QString& invite) { return invite.section("&key=", 1).section('&', 0, 0); }

// What zbarimg reads in the picture of an item, or "" when it reads nothing.
QString scanQr(QQuickWindow& window, QQuickItem* item, const QString& folder) {
  const QRectF area =
      item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(-12, -12, 12, 12);
  const QString file = folder + "/qr.png";
  if (!window.grabWindow().copy(area.toRect()).save(file)) return {};
  QProcess zbar;
  zbar.start("zbarimg", {"--raw", "-q", file});
  if (!zbar.waitForFinished(10000)) return {};
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Scrolls the list that holds `item` until the item lies in its view, 100 pixels clear of the
// bottom edge (where the mini player floats); clicks outside the window reach nothing.
QQuickItem* inView(QQuickItem* item) {
  if (!item) return item;
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    if (!p->inherits("QQuickFlickable")) continue;
    QQuickItem* content = p->property("contentItem").value<QQuickItem*>();
    const QRectF at = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const qreal room = p->height() - 100;
    if (at.bottom() - p->property("contentY").toReal() > room)
      p->setProperty("contentY", std::max<qreal>(0, at.bottom() - room));
    break;
  }
  return item;
}

// Types `text` into a form field: a click on it, and its text input takes the keyboard should the
// click have left it elsewhere (seen in the mirrored layout under a loaded X server).
void typeInto(WindowSession& s, QQuickItem* field, const QString& text) {
  QVERIFY(field);
  s.click(inView(field));
  for (QQuickItem* input : field->findChildren<QQuickItem*>())
    if (input->inherits("QQuickTextInput") && !input->hasActiveFocus()) input->forceActiveFocus();
  s.type(text);
  QCOMPARE(field->property("text").toString(), text);
}

}  // namespace

class PhoneScreensWindowTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QTemporaryDir music_;

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".*")); }

  void phoneLinkFromThePlayerThroughEveryStep() {
    for (int i = 1; i <= 3; ++i)
      QVERIFY(test::makeAudioFile(QString("%1/Song %2.mp3").arg(music_.path()).arg(i), 3,
                                  {{"title", QString("Song %1").arg(i)}, {"artist", "Mira Solenne"}}));
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    auto addresses = std::make_shared<QStringList>(QStringList{"192.168.1.20"});
    useLoopbackPhones(s.c(), addresses);
    test::dropPaths(s.window(), {music_.path()});
    QTRY_COMPARE_WITH_TIMEOUT(s.c().read(allTracksProvider).count(), 3, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 3, 5000);

    // "Send to another device" in the now-playing More menu: phone link with the playing track.
    s.click(s.row(0), 0.3);
    QueueController& queue = s.c().read(queueControllerProvider);
    QTRY_VERIFY_WITH_TIMEOUT(queue.state().current().has_value(), 5000);
    const QString playingId = queue.state().current()->id();
    s.c().read(nowPlayingVisibleProvider).set(true);
    s.c().read(playerStateProvider).chooseMore(QStringLiteral("send"));
    QVERIFY(!s.c().read(nowPlayingVisibleProvider).get());
    QCOMPARE(s.c().read(selectedSectionProvider).get(), AppSection::importSrc);
    QTRY_VERIFY(s.find("phoneLinkScreen") != nullptr);
    PhoneLinkController& link = s.c().read(phoneLinkControllerProvider);
    QTRY_VERIFY_WITH_TIMEOUT(link.state().qrText.has_value(), 5000);
    QCOMPARE(link.state().outbox->trackIds, QStringList({playingId}));

    // The code on screen is the invitation.
    QQuickItem* qr = s.find("linkQrCode");
    QVERIFY(qr);
    QTRY_COMPARE(scanQr(s.window(), qr, env_.root()), *link.state().qrText);  // once it is drawn
    test::shoot(s.window(), "phone-link-waiting");

    // The phone says hello, its name over two lines: the screen shows it connected, on one line.
    const quint16 port = *link.server()->port();
    const QString key = keyOf(*link.state().qrText);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const QStringList withKey{"-sS", "-o", "/dev/null", "-w", "%{http_code}", "-H", "X-QLM-Key: " + key};
    QCOMPARE(
        test::runCurl(withKey + QStringList{base + "/v1/hello?device=Ana%27s%0AiPhone&platform=ios"}).out,
        QByteArray("200"));
    QTRY_VERIFY(s.find("connectedText") != nullptr);
    QCOMPARE(s.find("connectedText")->property("text").toString(),
             qlm::tr("Connected to %@", {QStringLiteral("Ana's iPhone")}));
    test::shoot(s.window(), "phone-link-linked");

    // The phone takes the queued track, and a song of its own is on its way in.
    QCOMPARE(test::runCurl(withKey + QStringList{base + "/v1/tracks/" + playingId}).out, QByteArray("200"));
    QTRY_COMPARE(link.state().outbox->served.size(), 1);
    QByteArray song;
    {
      const QString path = env_.root() + "/phone-song.mp3";
      QVERIFY(test::makeAudioFile(path, 2, {{"title", "From the Phone"}}));
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      song = file.readAll();
    }
    const QByteArray head =
        "--b\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nFrom the Phone\r\n"
        "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"From the Phone.mp3\"\r\n"
        "Content-Type: audio/mpeg\r\n\r\n";
    const QByteArray tail = "\r\n--b--\r\n";
    test::RawHttpClient upload(port);
    QVERIFY(upload.connected());
    upload.send("POST /v1/upload HTTP/1.1\r\nHost: x\r\nX-QLM-Key: " + key.toUtf8() +
                "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                QByteArray::number(head.size() + song.size() + tail.size()) + "\r\n\r\n" + head +
                song.left(100));
    QTRY_COMPARE(link.state().moving.value_or(QString()), QString("From the Phone.mp3"));
    test::shoot(s.window(), "phone-link-transferring");
    upload.send(song.mid(100) + tail);
    QVERIFY(upload.waitFor("\"saved\":1"));
    QTRY_COMPARE(link.state().received, QStringList({"From the Phone.mp3"}));
    QTRY_COMPARE_WITH_TIMEOUT(s.c().read(allTracksProvider).count(), 4, 20000);
    QTRY_VERIFY(!link.state().importing);
    test::shoot(s.window(), "phone-link-received");

    // Once the phone has the queued batch, "Send to Phone" opens the track picker; its choice is
    // the next batch.
    const QString batch = link.state().outbox->batchId;
    QCOMPARE(
        test::runCurl(withKey + QStringList{"-X", "POST", "--data-binary", "{\"received\":1,\"skipped\":0}",
                                            base + "/v1/inbox/" + batch + "/done"})
            .out,
        QByteArray("200"));
    QTRY_VERIFY(s.find("sendToPhoneButton") != nullptr && s.find("sendToPhoneButton")->isEnabled());
    s.click(inView(s.find("sendToPhoneButton")));
    QTRY_VERIFY(s.find("pickerList") != nullptr);
    QTRY_COMPARE(s.find("pickerList")->property("count").toInt(), 4);
    s.clickWhenStill(s.find("pickerSelectAll"));  // once the sheet has come in
    QTRY_COMPARE(s.find("pickerCount")->property("text").toString(), qlm::tr("%@ selected", {4}));
    test::shoot(s.window(), "phone-link-picker");
    s.click(s.find("pickerDone"));
    QTRY_COMPARE(link.state().outbox->trackIds.size(), 4);
    QTRY_VERIFY(s.find("pickerList") == nullptr);
    QVERIFY(link.state().outbox->batchId != batch);

    // Without a network the next link fails; "Try Again" with one back shows a new invitation.
    *addresses = {};
    openPhoneLink(s.c(), PhoneLinkOpening{SharePeer::android, {}});
    QTRY_VERIFY(s.find("transferRetryButton") != nullptr);
    test::shoot(s.window(), "phone-link-failed");
    *addresses = {"192.168.1.20"};
    s.click(inView(s.find("transferRetryButton")));
    QTRY_VERIFY_WITH_TIMEOUT(s.find("linkQrCode") != nullptr && link.state().qrText.has_value(), 5000);
    QVERIFY(keyOf(*link.state().qrText) != key);

    // The older way: phone share, whose iPhone form shows the QR code of the Wi-Fi it names.
    s.click(inView(s.find("olderWayButton")));
    QTRY_VERIFY(s.find("phoneShareScreen") != nullptr);
    QTRY_COMPARE(link.state().phase, LinkPhase::idle);  // the link screen went and took its link
    QVERIFY(!s.c().read(phoneLinkOpenProvider).get());
    test::shoot(s.window(), "phone-share-form");
    const double secondSegment = L10n::instance().isRtl() ? 0.25 : 0.75;  // rows run right to left in Arabic
    s.click(inView(s.find("sharePeerPills")), secondSegment);
    QTRY_VERIFY(s.find("shareSsid") != nullptr);
    typeInto(s, s.find("shareSsid"), "Home");
    // Tab goes on to the password, as in every form.
    QTest::keyClick(&s.window(), Qt::Key_Tab);
    s.type("secret123");
    QCOMPARE(s.find("sharePassword")->property("text").toString(), QString("secret123"));
    s.click(inView(s.find("shareStartButton")));
    QCOMPARE(s.find("shareError"), nullptr);  // nothing to send yet: the button is inert
    QVERIFY(s.find("shareStartButton")->property("opacity").toDouble() < 1);
    s.click(inView(s.find("shareDirectionPills")), secondSegment);  // receive
    // The step texts change with the direction: the button is clicked where the new layout put
    // it, again while the form stays (a busy machine may lay it out after the first click).
    QTRY_COMPARE(s.find("shareStartButton")->property("opacity").toDouble(), 1.0);
    PhoneShareController& share = s.c().read(phoneShareControllerProvider);
    const auto started = [&] { return share.state().phase != SharePhase::idle; };
    for (int tries = 0; tries < 20 && !started(); ++tries) {
      if (QQuickItem* button = s.find("shareStartButton")) {
        s.waitUntilStill(inView(button));
        s.click(button);
      }
      if (QTest::qWaitFor(started, 500)) break;
    }
    QCOMPARE(s.find("shareError"), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(share.state().qrText.has_value(), 10000);
    QCOMPARE(*share.state().qrText, QString("QLM;SSID:Home;PASS:secret123;IP:192.168.1.20;MODE:Receiving"));
    QTRY_VERIFY(s.find("shareQrCode") != nullptr);
    QTRY_COMPARE(scanQr(s.window(), s.find("shareQrCode"), env_.root()), *share.state().qrText);
    test::shoot(s.window(), "phone-share-qr");

    // Back: the Import list returns and the run is over.
    s.click(s.find("phoneShareBack"));
    QTRY_COMPARE(share.state().phase, SharePhase::idle);
    QTRY_VERIFY(s.find("phoneShareScreen") == nullptr);
    QVERIFY(s.find("importScreen") != nullptr);
  }

  void theTrackMenuAndTheSelectionSendTheirTracksToThePhone() {
    test::TempAppEnv env;  // a library of its own
    QTemporaryDir music;
    for (int i = 1; i <= 3; ++i)
      QVERIFY(test::makeAudioFile(QString("%1/Tune %2.mp3").arg(music.path()).arg(i), 2,
                                  {{"title", QString("Tune %1").arg(i)}}));
    WindowSession s(env.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    useLoopbackPhones(s.c(), std::make_shared<QStringList>(QStringList{"192.168.1.20"}));
    test::dropPaths(s.window(), {music.path()});
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 3, 20000);
    PhoneLinkController& link = s.c().read(phoneLinkControllerProvider);
    const auto idOfRow = [&](int i) { return s.row(i)->property("trackId").toString(); };
    const auto offered = [&] { return link.state().outbox ? link.state().outbox->trackIds : QStringList(); };

    // The row's menu: "Send to another device" offers that one track.
    const QString firstId = idOfRow(0);
    QQuickItem* row = s.row(0);
    QTest::mouseClick(&s.window(), Qt::RightButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    const QString sendEntry = QString::number(static_cast<int>(TrackAction::sendToDevice));
    QTRY_VERIFY(s.menuEntry(sendEntry) != nullptr);
    s.click(s.menuEntry(sendEntry));
    QTRY_VERIFY(s.find("phoneLinkScreen") != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(offered(), QStringList({firstId}), 5000);
    QTRY_VERIFY(s.find("outboxNote") != nullptr);
    QCOMPARE(s.find("outboxNote")->property("text").toString(),
             qlm::tr("%@ track(s) will be sent when the phone connects.", {1}));
    s.click(s.find("phoneLinkBack"));
    QTRY_COMPARE(link.state().phase, LinkPhase::idle);

    // Selection mode's share: the chosen tracks, and the selection stays for another action.
    s.c().read(selectedSectionProvider).set(AppSection::tracks);
    QTRY_VERIFY(s.find("selectButton") != nullptr);
    s.click(s.find("selectButton"));
    QTRY_VERIFY(s.find("selectionBar") != nullptr);
    const QStringList chosen{idOfRow(1), idOfRow(2)};
    s.click(s.row(1));
    s.click(s.row(2));
    s.click(s.find("selectionShare"));
    QTRY_VERIFY(s.find("phoneLinkScreen") != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(offered(), chosen, 5000);
    QTRY_VERIFY(s.find("outboxNote") != nullptr);
    QCOMPARE(s.find("outboxNote")->property("text").toString(),
             qlm::tr("%@ track(s) will be sent when the phone connects.", {2}));
  }
};

QTEST_MAIN(PhoneScreensWindowTest)
#include "phone_screens_window_test.moc"
