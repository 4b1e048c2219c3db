// The Import screen, the sign-in's waiting dialog, the cloud browser over a folder of many songs
// (sorted and searched) and the rows of the download queue, drawn in light and dark, left to right
// and in Arabic, each required to render without a QML warning. With QLM_SCREENSHOT_DIR set
// (scripts/shell-screenshots) each view is saved as <view>-<theme>-<language>.png.

#include <QElapsedTimer>
#include <QtTest>

#include "browser_rig.h"
#include "core/db/track_repository.h"
#include "core/l10n/l10n.h"
#include "features/import/cloud/cloud_browser_opening.h"
#include "features/library/artwork_store.h"
#include "shared/navigation/screen_flags.h"
#include "support/qml_harness.h"

using namespace qlm;
using test::boxItem;

namespace {

const QStringList kArtists{"Mira Solenne", "The Quiet Fields", "Orla Vey", "Harbour Lights", "Tamsin Roe"};
const QStringList kTitles{"Northern Glass", "Low Tide",  "Paper Moons", "Copper Skies", "Slow Rivers",
                          "Afterglow",      "Night Bus", "Saltwater",   "Open Road",    "Last Light"};

// A folder of 240 songs and three subfolders; every seventh song is already in the library.
QJsonArray manySongs() {
  QJsonArray entries{boxItem("d1", "Live at the Harbour", true), boxItem("d2", "Demos 2019", true),
                     boxItem("d3", "Remixes", true)};
  for (int i = 0; i < 240; ++i) {
    const QString name = QString("%1 - %2 (Mix %3).%4")
                             .arg(kArtists[i % kArtists.size()], kTitles[i % kTitles.size()])
                             .arg(i / kTitles.size() + 1)
                             .arg(i % 5 == 0 ? "flac" : "mp3");
    entries.append(boxItem(QString::number(100 + i), name, false, 2'000'000 + (i * 7919 % 40) * 250'000));
  }
  return entries;
}

struct ScreensRig {
  test::BrowserFakes fakes;
  QmlHarness h{{1000, 720}};
  QQuickItem* page = nullptr;

  ScreensRig() {
    ProviderContainer& c = h.container();
    fakes.install(c, false);
    c.override(artworkStoreProvider,
               QCoro::waitFor(ArtworkStore::open(fakes.library.dir.filePath("artwork"))));
    fakes.accounts.store.entries = {
        {"cloud_box", R"({"tokens":{"access_token":"AT","refresh_token":"RT"},"email":"mira@example.org"})"}};
    fakes.signInsWait();
  }
  bool load(const QString& theme) {
    QCoro::waitFor(h.preferences().setString("theme_mode", theme));
    page = h.load(
        "import QtQuick\nimport Quilmera\nRectangle { anchors.fill: parent; color: Theme.background\n"
        "LayoutMirroring.enabled: L10n.isRtl; LayoutMirroring.childrenInherit: true\n"
        "ImportScreen { anchors.fill: parent }\nDialogLayer {}\nNoticeHost {}\n}");
    if (!page) qWarning().noquote() << h.warnings().join('\n');
    return page &&
           QTest::qWaitFor([this] { return h.container().read(cloudAccountsProvider).state().loaded; });
  }
  QQuickItem* find(const QString& name) { return QmlHarness::find(h.window()->contentItem(), name); }
  void click(const QString& name) {
    QQuickItem* item = find(name);
    QVERIFY2(item, qPrintable("no item " + name));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(item));
  }
  CloudBrowserController* browser() {
    QQuickItem* screen = find("cloudBrowser");
    return screen ? screen->findChild<CloudBrowserController*>() : nullptr;
  }
};

// The window's picture once it has stayed the same for 100 ms (fades, scales and scrolls have
// ended), or a null image when it keeps changing for 5 s.
QImage settledPicture(QQuickWindow* window) {
  QImage last;
  QElapsedTimer unchangedSince;
  const bool settled = QTest::qWaitFor(
      [&] {
        QImage now = window->grabWindow();
        if (now.isNull() || now != last) {
          last = std::move(now);
          unchangedSince.start();
          return false;
        }
        return unchangedSince.elapsed() >= 100;
      },
      5000);
  return settled ? last : QImage();
}

void shoot(QQuickWindow* window, const QString& view, const QString& theme, const QString& language) {
  const QImage shot = settledPicture(window);
  QVERIFY2(!shot.isNull(), qPrintable(view + " never stood still"));
  const QString folder = qEnvironmentVariable("QLM_SCREENSHOT_DIR");
  if (!folder.isEmpty())
    QVERIFY(shot.save(QStringLiteral("%1/%2-%3-%4.png").arg(folder, view, theme, language)));
}

}  // namespace

class CloudScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { L10n::instance().load("en"); }

  void everyViewRendersInEveryLook_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* theme : {"light", "dark"})
      for (const char* language : {"en", "ar"})
        QTest::newRow(QByteArray(theme) + "-" + language) << theme << language;
  }
  void everyViewRendersInEveryLook() {
    QFETCH(QString, theme);
    QFETCH(QString, language);
    L10n::instance().load(language);
    ScreensRig rig;
    QVERIFY(rig.load(theme));
    ProviderContainer& c = rig.h.container();
    QTRY_VERIFY(rig.find("cloudTile_Box") && rig.find("cloudTile_Box")->property("connected").toBool());
    shoot(rig.h.window(), "import-cloud-tiles", theme, language);

    // Signing in to Dropbox waits for the browser behind its dialog; Escape cancels it.
    rig.click("cloudTile_Dropbox");
    QTRY_VERIFY(c.read(cloudAccountsProvider).state().isSigningIn(CloudDriveId::dropbox));
    shoot(rig.h.window(), "cloud-sign-in", theme, language);
    QTest::keyClick(rig.h.window(), Qt::Key_Escape);
    QTRY_VERIFY(!c.read(cloudAccountsProvider).state().isSigningIn(CloudDriveId::dropbox));

    // The browser over a folder of many songs, by size, largest first, searched.
    Track owned = test::givenTrack("t");
    owned.filePath = "/songs/Orla Vey - Paper Moons (Mix 1).mp3";
    test::addTrack(*rig.fakes.library.db, owned);
    rig.fakes.serveFolder("0", manySongs(), 100);
    c.read(cloudSortProvider).setBySize(true);
    c.read(cloudSortProvider).setAscending(false);
    QVERIFY2(!settledPicture(rig.h.window()).isNull(), "the sign-in dialog never faded out");
    rig.click("cloudTile_Box");
    QTRY_VERIFY(rig.browser() && rig.browser()->body() == CloudBrowserController::Rows);
    QTRY_COMPARE(rig.browser()->rows()->rowCount(), 243);
    rig.browser()->setQuery("mix 2");
    QTRY_COMPARE(rig.browser()->rows()->rowCount(), 60);  // Mix 2 and Mix 20 to 24
    shoot(rig.h.window(), "cloud-browser", theme, language);

    // The download queue's rows: downloading with progress, waiting, failed, finished, in library.
    rig.fakes.http.holds = [](const CloudHttpRequest& r) { return r.url.path().endsWith("/content"); };
    rig.browser()->setQuery("paper moons");
    QTRY_COMPARE(rig.browser()->rows()->rowCount(), 24);
    for (int row : {1, 2, 3, 4, 5}) rig.browser()->activate(row);
    QTRY_COMPARE(rig.fakes.http.held().size(), 3);
    const QStringList held = rig.fakes.http.held();
    rig.fakes.http.answerPartly(held[0], 1000, 420);
    rig.fakes.http.answer(held[1], 200, "song");
    for (qint64 wait : {2000, 4000, 0}) {
      QTRY_VERIFY(rig.fakes.http.held().contains(held[2]));
      rig.fakes.http.answer(held[2], 500);
      rig.fakes.clock->advance(wait);
    }
    QTRY_VERIFY(test::rowsOf(*rig.browser()).join('\n').contains("|progress|"));
    QTRY_VERIFY(test::rowsOf(*rig.browser()).join('\n').contains("|retry|"));
    shoot(rig.h.window(), "cloud-downloads", theme, language);

    // The finished download goes into the library meanwhile; the rig may go in the middle of it.
    QVERIFY2(rig.h.warnings().isEmpty(), qPrintable(rig.h.warnings().join('\n')));
    closeCloudBrowser(c);
  }
};

QTEST_MAIN(CloudScreensTest)
#include "cloud_screens_test.moc"
