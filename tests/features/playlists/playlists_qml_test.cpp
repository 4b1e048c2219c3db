// The playlists section's screens load without a QML warning over a small library, in both
// directions, and its sheets open showing what they are about and close again the same way.

#include <QPointer>
#include <QtTest>

#include "core/db/playlist_repository.h"
#include "core/l10n/tr.h"
#include "features/library/artwork_store.h"
#include "features/library/track_list/list_playback.h"
#include "features/playlists/sheets/add_to_playlist_state.h"
#include "features/playlists/sheets/sheet_requests.h"
#include "features/playlists/sheets/track_picker_state.h"
#include "shared/widgets/kit_installation.h"
#include "support/library_fixture.h"
#include "support/qml_harness.h"
#include "support/still_playback.h"

using namespace qlm;

namespace {

// Builds five songs and a two-song playlist behind the harness's container, then loads QML pages
// over them from left to right and from right to left. The screen cases only wait for warnings.
// The sheet case emits the same request signals that open the sheets, reads the visible texts out
// of the item tree, and closes the sheets through their state objects. Those state objects belong
// to the test and must outlive the sheets that show them.
struct Screens {
  test::TempLibrary library;
  QTemporaryDir folder;
  QmlHarness h{{900, 700}};
  Screens() {
    for (int i = 1; i <= 5; ++i) {
      Track t = test::givenTrack(QString("t%1").arg(i), QString("Song %1").arg(i));
      // Counts and times differ from song to song, and i < 3 makes Song 1 and Song 2 favourites,
      // so the smart lists and the statistics have something to tell apart.
      t.playCount = i;
      t.lastPlayedAt = 1'700'000'000 + i;
      t.isFavorite = i < 3;
      test::addTrack(*library.db, t);
    }
    ProviderContainer& c = h.container();
    // The overrides come before the first read() below, so that the playlist is created in the
    // temporary library.
    c.override(realmProvider, library.db);
    c.override(artworkStoreProvider, std::make_shared<ArtworkStore>(folder.filePath("artwork")));
    c.override<ListPlayback>(listPlaybackProvider, std::make_shared<test::StillPlayback>());
    connectKitServices(c);
    const Playlist p = c.read(playlistRepositoryProvider).create("Road Trip");
    c.read(playlistRepositoryProvider).addTracks(p.id, {"t1", "t2"});
  }
};

// The texts that `item` and the items below it show, without the marks that set a text's direction.
QStringList shownTexts(const QQuickItem* item) {
  QStringList texts;
  // A hidden item ends its whole branch, so texts under a closed or invisible part are not
  // reported as shown. A null item gives an empty list, which also covers a sheet without a
  // content item.
  if (!item || !item->isVisible()) return texts;
  // Matched by class name because QQuickText is a private Qt class; types derived from it, QML
  // ones included, match as well.
  if (item->inherits("QQuickText")) {
    QString shown = item->property("text").toString();
    shown.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    texts << shown;
  }
  for (const QQuickItem* child : item->childItems()) texts << shownTexts(child);
  return texts;
}

// The open sheet named `name` in the layer `root` (null until it is made and has opened), and what
// it shows.
QObject* openSheet(QQuickItem* root, const char* name) {
  QObject* sheet = root->findChild<QObject*>(name);
  return sheet && sheet->property("opened").toBool() ? sheet : nullptr;
}
QStringList sheetTexts(const QObject* sheet) {
  // The sheet is held as a plain QObject, so its content is fetched as a property by name and the
  // walk starts there.
  return shownTexts(sheet->property("contentItem").value<QQuickItem*>());
}

}  // namespace

class PlaylistsQmlTest : public QObject {
  Q_OBJECT

 private slots:
  // failOnWarning() holds only for the test function that is running, so it is set again before
  // each one. The pattern matches any message.
  void init() { QTest::failOnWarning(QRegularExpression(".*")); }

  void screensLoadCleanly_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("rtl");
    // Each screen gets a row per direction, with tags such as "smart" and "smart rtl".
    for (bool rtl : {false, true}) {
      const char* side = rtl ? " rtl" : "";
      QTest::newRow(QByteArray("overview") + side)
          << QByteArray("PlaylistsScreen { anchors.fill: parent }") << rtl;
      QTest::newRow(QByteArray("smart") + side)
          << QByteArray("SmartPlaylistsScreen { anchors.fill: parent }") << rtl;
      QTest::newRow(QByteArray("statistics") + side)
          << QByteArray("StatisticsScreen { anchors.fill: parent }") << rtl;
    }
  }

  void screensLoadCleanly() {
    QFETCH(QByteArray, body);
    QFETCH(bool, rtl);
    Screens s;
    QQuickItem* root = s.h.load(QmlHarness::mirroredPage(body, rtl));
    QVERIFY2(root, qPrintable(s.h.warnings().join('\n')));
    QTest::qWait(100);  // warnings of the first frames would come in this time
    QVERIFY2(s.h.warnings().isEmpty(), qPrintable(s.h.warnings().join('\n')));
  }

  void sheetsOpenShowingTheirContentAndClose_data() {
    QTest::addColumn<bool>("rtl");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
  }

  // The add-to-playlist sheet for the five songs, and the track picker over it.
  void sheetsOpenShowingTheirContentAndClose() {
    QFETCH(bool, rtl);
    Screens s;
    QQuickItem* root = s.h.load(QmlHarness::mirroredPage("PlaylistSheetLayer { anchors.fill: parent }", rtl));
    QVERIFY2(root, qPrintable(s.h.warnings().join('\n')));
    ProviderContainer& c = s.h.container();
    LibraryTracks& allTracks = c.read(allTracksProvider);
    QTRY_VERIFY(!allTracks.loading());  // the sheets are given the five songs
    // Evaluated at each use, so a failure message lists the warnings gathered up to that moment.
    const auto warnings = [&] { return s.h.warnings().join('\n'); };

    auto* add = new AddToPlaylistState(c, allTracks.tracks());
    emit c.read(playlistSheetRequestsProvider).addToPlaylistRequested(add);
    QPointer<QObject> addSheet;
    // The macro repeats the whole expression, assignment included, until the sheet exists and is
    // open. The QPointer keeps watching it for the check after closing.
    QTRY_VERIFY2((addSheet = openSheet(root, "addToPlaylistSheet")) != nullptr, qPrintable(warnings()));
    const QStringList added = sheetTexts(addSheet.data());
    // Road Trip holds t1 and t2, and both are among the five songs offered, so its row must read 2
    // tracks and 2 duplicates, while the sheet's heading counts 5.
    for (const QString& text :
         {qlm::tr("Add to Playlist"), qlm::tr("%@ Tracks", {5}), QString("Song 1, Song 2, Song 3"),
          qlm::tr("New Playlist"), QString("Road Trip"),
          qlm::tr("%@ Tracks", {2}) + " · " + qlm::tr("%@ Duplicate Track(s)", {2})})
      QVERIFY2(added.contains(text), qPrintable(text + " not in: " + added.join(" | ")));
    QVERIFY(!added.contains(qlm::tr("No Playlists")));

    // Nothing is selected at the start, hence "0 selected" below. Song 1 and Song 5 stand for both
    // ends of the list.
    auto* picker = new TrackPickerState(allTracks.tracks(), {});
    emit c.read(playlistSheetRequestsProvider).trackPickerRequested(picker);
    QPointer<QObject> pickerSheet;
    QTRY_VERIFY2((pickerSheet = openSheet(root, "trackPickerSheet")) != nullptr, qPrintable(warnings()));
    const QStringList picked = sheetTexts(pickerSheet.data());
    for (const QString& text :
         {qlm::tr("Select Tracks"), qlm::tr("Cancel"), qlm::tr("Select All"), qlm::tr("%@ selected", {0}),
          qlm::tr("Done"), QString("Song 1"), QString("Song 5")})
      QVERIFY2(picked.contains(text), qPrintable(text + " not in: " + picked.join(" | ")));
    QVERIFY(!picked.contains(qlm::tr("No Tracks")));

    // Closed from C++, each sheet leaves the window.
    add->close();
    picker->cancel();
    // A QPointer turns null when its object is destroyed, so this waits until both sheets are gone
    // and not merely hidden. Only then are the states deleted, as a sheet still closing could read
    // them.
    QTRY_VERIFY2(addSheet.isNull() && pickerSheet.isNull(), qPrintable(warnings()));
    delete add;
    delete picker;
    QVERIFY2(s.h.warnings().isEmpty(), qPrintable(warnings()));
  }
};

// QML windows need a GUI application, which the guiless main of the neighbouring tests does not
// create.
QTEST_MAIN(PlaylistsQmlTest)
#include "playlists_qml_test.moc"
