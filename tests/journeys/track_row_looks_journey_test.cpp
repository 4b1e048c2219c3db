// A track row in each of its states as the window draws it: plain, playing and paused under the
// bars, hovered, pressed, a missing file, picked and unpicked in selection mode, in a small
// window, without duration and play count, and in a reorderable playlist with its drag lines and
// a row held up. Each state is read from the window's picture, on the side the interface starts
// from (the right in Arabic); with QLM_SCREENSHOT_DIR set each is also saved, to be compared
// picture by picture. Any warning fails the journey.

#include <sqlite3.h>

#include <QHash>
#include <QtTest>

#include "core/l10n/l10n.h"
#include "journey.h"
#include "stored_library.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// Marks a stored track's file as missing, as the library would find it.
void markMissing(const AppFolders& folders, const QString& trackId) {
  sqlite3* db = nullptr;
  QCOMPARE(sqlite3_open(qPrintable(folders.supportDir() + "/db/library.sqlite"), &db), SQLITE_OK);
  const QByteArray sql =
      QStringLiteral("UPDATE Track SET isMissing = 1 WHERE id = '%1'").arg(trackId).toUtf8();
  const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  QCOMPARE(rc, SQLITE_OK);
}

bool rightToLeft() { return L10n::instance().isRtl(); }  // the interface's direction

// A row's picture, read from the side the interface starts from or from its end.
struct RowPicture {
  QImage image;

  explicit RowPicture(WindowSession& s, const QQuickItem* row) : image(pictureOf(s, sceneRect(row))) {}

  // The columns from `from` to `to` pixels inside the row's start edge (negative: its end edge).
  QRect band(int from, int to, int top = 8, int bottom = 56) const {
    const auto edge = [&](int x) { return x >= 0 ? x : image.width() + x; };
    int left = edge(from), right = edge(to);
    if (rightToLeft()) std::tie(left, right) = std::pair(image.width() - right, image.width() - left);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  }
  QImage in(const QRect& area) const { return image.copy(area); }
  QRgb blankSpot() const { return image.pixel(image.width() / 2, 3); }  // above the texts, mid-row
  // Whether anything stands out from the row's own fill in `area`.
  bool inked(const QRect& area) const {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb fill = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > counts.value(fill)) fill = it.key();
    int standingOut = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb c = image.pixel(x, y);
        standingOut +=
            qAbs(qRed(c) - qRed(fill)) + qAbs(qGreen(c) - qGreen(fill)) + qAbs(qBlue(c) - qBlue(fill)) > 60;
      }
    return standingOut > 12;
  }
};

// Where a row shows what: its artwork, the mark of selection mode, the missing file's mark, the
// duration and play count, the drag lines and the "More" button.
constexpr int kArtworkFrom = 16, kArtworkTo = 64;
constexpr int kMarkFrom = 16, kMarkTo = 38;
constexpr int kMissingFrom = -56 - 16 - 16, kMissingTo = -56 - 16;
constexpr int kMetaFrom = -56 - 16 - 90, kMetaTo = -56 - 16;
constexpr int kDragLinesFrom = -80, kDragLinesTo = -56;
constexpr int kMoreFrom = -52, kMoreTo = -12;

// Whether `area` of the row shows the same picture `ms` apart.
bool stillFor(WindowSession& s, const QQuickItem* row, const QRect& area, int ms) {
  const QImage before = RowPicture(s, row).in(area);
  QTest::qWait(ms);
  return RowPicture(s, row).in(area) == before;
}

QQuickItem* shownRow(WindowSession& s, const QString& title) {
  QQuickItem* row = nullptr;
  [[maybe_unused]] const bool shown =
      QTest::qWaitFor([&] { return (row = rowTitled(s, title)) != nullptr; }, 10000);
  return row;
}

}  // namespace

class TrackRowLooksJourney : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempAppEnv> env_;

 private slots:
  void init() {
    test::failOnAnyWarning();
    env_ = std::make_unique<test::TempAppEnv>();
  }
  void cleanup() { env_.reset(); }

  void aRowInEachStateOfTheTracksList() {
    storeSongs(env_->folders(), numberedSongs(8));
    markMissing(env_->folders(), "track-3");
    test::prepareScreenshotLooks(env_->folders());
    WindowSession s(env_->folders());
    QQuickItem* list = waitForItem(s, "trackList");
    QVERIFY(list);
    QQuickItem* plain = shownRow(s, numberedSong(4));
    QVERIFY(plain);
    waitUntilStill(s, list);
    QTest::mouseMove(&s.window(), QPoint(s.window().width() - 2, s.window().height() - 2));
    test::shoot(s.window(), "rows");
    const RowPicture normal(s, plain);
    QVERIFY2(normal.inked(normal.band(kArtworkFrom, kArtworkTo)), "no artwork at the row's start");
    QVERIFY2(normal.inked(normal.band(kMoreFrom, kMoreTo)), "no More button at the row's end");
    QVERIFY2(normal.inked(normal.band(kMetaFrom, kMetaTo)), "no duration and play count");

    // The missing file's row carries its mark, dimmed with the rest of the row.
    const RowPicture missing(s, shownRow(s, numberedSong(3)));
    QVERIFY2(missing.inked(missing.band(kMissingFrom, kMissingTo)), "no missing-file mark");
    QVERIFY2(!samePicture(missing.in(missing.band(kArtworkFrom, kArtworkTo)),
                          normal.in(normal.band(kArtworkFrom, kArtworkTo))),
             "the missing file's row is not dimmed");

    // Hovered, then pressed, the row takes a fill of its own in each; let go, it plays.
    const QPoint onPlain = sceneRect(plain).center().toPoint();
    QTest::mouseMove(&s.window(), onPlain);
    QTRY_VERIFY(RowPicture(s, plain).blankSpot() != normal.blankSpot());
    const QRgb hovered = RowPicture(s, plain).blankSpot();
    test::shoot(s.window(), "row-hovered");
    QTest::mousePress(&s.window(), Qt::LeftButton, {}, onPlain);
    QTRY_VERIFY(RowPicture(s, plain).blankSpot() != hovered);
    QVERIFY(RowPicture(s, plain).blankSpot() != normal.blankSpot());
    test::shoot(s.window(), "row-pressed");
    QTest::mouseRelease(&s.window(), Qt::LeftButton, {}, onPlain);
    QTRY_VERIFY_WITH_TIMEOUT(test::playbackLog(env_->folders()).contains("open " + numberedSong(4) + ".mp3"),
                             5000);
    QTest::mouseMove(&s.window(), QPoint(s.window().width() - 2, s.window().height() - 2));

    // Playing, the bars move over the cover; paused, they stand still.
    const QRect artwork = normal.band(kArtworkFrom, kArtworkTo);
    QTRY_VERIFY(!samePicture(RowPicture(s, plain).in(artwork), normal.in(artwork)));
    QTRY_VERIFY(!stillFor(s, plain, artwork, 120));
    test::shoot(s.window(), "row-playing");
    s.click(s.typed("MiniButton", "label", L10n::instance().lookup("Play / Pause")));
    QTRY_VERIFY_WITH_TIMEOUT(stillFor(s, plain, artwork, 200), 5000);
    QVERIFY(!samePicture(RowPicture(s, plain).in(artwork), normal.in(artwork)));
    test::shoot(s.window(), "row-paused");

    // In selection mode every row shows its mark 16 px in from the start edge and 12 px before the
    // artwork, in either direction; a picked one shows another.
    clickOn(s, "selectButton");
    QTRY_VERIFY(RowPicture(s, plain).inked(normal.band(kMarkFrom, kMarkTo)));
    QVERIFY2(!RowPicture(s, plain).inked(normal.band(kMarkTo + 1, kMarkTo + 11)),
             "no room between mark and artwork");
    QVERIFY(RowPicture(s, plain).inked(normal.band(kMarkTo + 12, kMarkTo + 12 + 48)));
    const QImage unpicked = RowPicture(s, plain).in(normal.band(kMarkFrom, kMarkTo));
    test::shoot(s.window(), "rows-selecting");
    s.click(shownRow(s, numberedSong(4)), 0.5);
    QTRY_VERIFY(!samePicture(RowPicture(s, plain).in(normal.band(kMarkFrom, kMarkTo)), unpicked));
    const RowPicture picked(s, plain);
    QVERIFY2(!picked.inked(picked.band(kMoreFrom, kMoreTo)), "a More button in selection mode");
    test::shoot(s.window(), "rows-picked");
    clickOn(s, "selectButton");

    // A small window keeps each row's start and end.
    s.window().resize(640, 480);
    QTRY_COMPARE(int(sceneRect(list).width()) < 600, true);
    waitUntilStill(s, list);
    const RowPicture small(s, shownRow(s, numberedSong(5)));
    QVERIFY2(small.inked(small.band(kArtworkFrom, kArtworkTo)), "no artwork in a small window");
    QVERIFY2(small.inked(small.band(kMoreFrom, kMoreTo)), "no More button in a small window");
    test::shoot(s.window(), "rows-small");
  }

  void rowsOfAPlaylistInItsOwnOrderWithoutDurationOrPlayCount() {
    storeSongs(env_->folders(), numberedSongs(5));
    storePlaylist(env_->folders(), "road-trip", "Road trip",
                  {"track-1", "track-2", "track-3", "track-4", "track-5"});
    test::prepareScreenshotLooks(env_->folders());
    storePreference(env_->folders(), "sort_field_playlist", QJsonObject{{"text", "custom"}});
    storePreference(env_->folders(), "show_duration", QJsonObject{{"bool", false}});
    storePreference(env_->folders(), "show_play_count", QJsonObject{{"bool", false}});
    WindowSession s(env_->folders());
    QQuickItem* section = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (section = s.typed("SidebarItem", "label", QStringLiteral("Playlist"))) != nullptr, 10000);
    s.clickWhenStill(section);
    clickOn(s, "playlistRow");
    QQuickItem* row = shownRow(s, numberedSong(2));
    QVERIFY(row);
    QQuickItem* list = waitForItem(s, "trackList");
    waitUntilStill(s, list);
    QTest::mouseMove(&s.window(), QPoint(s.window().width() - 2, s.window().height() - 2));
    const RowPicture shown(s, row);
    QVERIFY2(shown.inked(shown.band(kDragLinesFrom, kDragLinesTo)), "no drag lines");
    QVERIFY2(!shown.inked(shown.band(kMetaFrom, kDragLinesFrom)), "a duration or play count shows");
    test::shoot(s.window(), "playlist-rows");

    // Held, the row is drawn over the one it passes.
    const QPoint grip = sceneRect(row).center().toPoint();
    QTest::mousePress(&s.window(), Qt::LeftButton, {}, grip);
    moveHeld(s, grip, grip + QPoint(0, 40));
    s.waitUntilStill(row);
    test::shoot(s.window(), "playlist-row-held");
    QTest::mouseRelease(&s.window(), Qt::LeftButton, {}, grip + QPoint(0, 40));
    QTRY_COMPARE(shownTitle(s.row(2)), numberedSong(2));
  }
};

QTEST_MAIN(TrackRowLooksJourney)
#include "track_row_looks_journey_test.moc"
