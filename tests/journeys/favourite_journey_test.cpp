// Marking a favourite from a track's menu in the Tracks list. While another program holds the
// library's write lock the mark cannot be saved: the user is told so, and the track stays as it
// was, on disk and in its menu. Once the lock is gone the same choice marks it. Any other warning
// fails the journey.

#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QtTest>
#include <functional>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/l10n/tr.h"
#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

namespace {

const QString kFavouriteEntry = QStringLiteral("trackAction3");  // the menu's favourite action

void makeLibrary(const AppFolders& folders) {
  const QString songs = folders.localDataDir() + "/songs";
  QVERIFY(QDir().mkpath(songs));
  QVERIFY(test::makeAudioFile(songs + "/Song 1.mp3", 5));
  QCOMPARE(::link(QFile::encodeName(songs + "/Song 1.mp3").constData(),
                  QFile::encodeName(songs + "/Song 2.mp3").constData()),
           0);  // a second name for the same song: no second encoding
  auto db = openAppRealm(folders.supportDir());
  db->write(QStringLiteral("test library"), [&] {
    for (int i = 1; i <= 2; ++i) {
      Track t;
      t.id = QStringLiteral("track-%1").arg(i);
      t.title = QStringLiteral("Song %1").arg(i);
      t.artist = "Mira Solenne";
      t.filePath = "/songs/" + t.title + ".mp3";
      t.durationMs = 5'000;
      track_queries::insert(db->connection(), t);
    }
  });
}

// The first visible item inside `item` (its visual tree, nearest first) that `wanted` accepts.
QQuickItem* firstInside(QQuickItem* item, const std::function<bool(const QQuickItem*)>& wanted) {
  QList<QQuickItem*> pending = item->childItems();
  while (!pending.isEmpty()) {
    QQuickItem* child = pending.takeFirst();
    if (!child->isVisible()) continue;
    if (wanted(child)) return child;
    pending.append(child->childItems());
  }
  return nullptr;
}

QQuickItem* childNamed(QQuickItem* item, const QString& name) {
  return firstInside(item, [&](const QQuickItem* child) { return child->objectName() == name; });
}

// The text that `item` shows (its first visible item with a text).
QString textIn(QQuickItem* item) {
  const auto hasText = [](const QQuickItem* child) { return !child->property("text").toString().isEmpty(); };
  QQuickItem* text = firstInside(item, hasText);
  return text ? text->property("text").toString() : QString();
}

// Opens the cards of the first row's "More" button and chooses the favourite entry, whose label
// must read `label`.
void chooseFavouriteOfFirstRow(WindowSession& s, const QString& label) {
  QTRY_VERIFY_WITH_TIMEOUT(s.row(0) != nullptr, 10000);
  QQuickItem* more = childNamed(s.row(0), "trackMoreButton");
  QVERIFY(more);
  s.clickWhenStill(more);
  QQuickItem* entry = test::waitForItem(s, kFavouriteEntry);
  QVERIFY(entry);
  QTRY_VERIFY2(textIn(entry) == label, qPrintable("the favourite entry reads " + textIn(entry)));
  s.clickWhenStill(entry);
  QTRY_VERIFY(s.find(kFavouriteEntry) == nullptr);
}

}  // namespace

class FavouriteJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void aRefusedMarkIsShownAndKeptOff() {
    makeLibrary(env_.folders());
    WindowSession s(env_.folders());
    const test::LibraryFile library(env_.folders());
    const QString favourite = QStringLiteral("SELECT isFavorite FROM Track WHERE id = 'track-1'");

    // Another program holds the library's write lock.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(qPrintable(env_.folders().supportDir() + "/db/library.sqlite"), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^library: mark a favourite failed: .*locked"));
    chooseFavouriteOfFirstRow(s, qlm::tr("Add to favorite"));
    QTRY_VERIFY_WITH_TIMEOUT(test::showsText(s, qlm::tr("The library could not be saved")), 15000);
    QVERIFY(!test::showsText(s, qlm::tr("Added to favorite")));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(library.scalar(favourite).toInt(), 0);

    // With the lock gone, the same choice, still offered as adding, marks the track.
    chooseFavouriteOfFirstRow(s, qlm::tr("Add to favorite"));
    QTRY_VERIFY_WITH_TIMEOUT(test::showsText(s, qlm::tr("Added to favorite")), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(library.scalar(favourite).toInt(), 1, 5000);
  }
};

QTEST_MAIN(FavouriteJourney)
#include "favourite_journey_test.moc"
