// What the track list shows after listens: two one-second songs dropped on the window and played
// from the first row go by one after the other, and each row's play count turns from 00 to 01 as
// its song is heard, as the library file records it. A listen updates the row in place: the other
// row keeps its count and the list keeps its order.

#include <QtTest>

#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

class ListenCountsJourneyTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QTemporaryDir music_;

  qint64 playCount(const QString& title) { return test::LibraryFile(env_.folders()).playCount(title); }

  // The titles and play counts the list's rows show, top to bottom.
  static QStringList rowsShown(WindowSession& s) {
    QStringList rows;
    for (int i = 0; QQuickItem* row = s.row(i); ++i)
      rows << row->property("title").toString() + " " + row->property("playCountText").toString();
    return rows;
  }

 private slots:
  void init() { test::failOnAnyWarning(); }

  void eachListenShowsInItsRow() {
    QVERIFY(test::makeAudioFile(music_.filePath("1 first.ogg"), 1));
    QVERIFY(test::makeAudioFile(music_.filePath("2 second.ogg"), 1));
    WindowSession s(env_.folders());
    test::waitForItem(s, QStringLiteral("homeShell"));
    test::dropPaths(s.window(), {music_.path()});
    QTRY_COMPARE_WITH_TIMEOUT(rowsShown(s), QStringList({"1 first 00", "2 second 00"}), 20000);

    s.clickWhenStill(s.row(0));
    QTRY_COMPARE_WITH_TIMEOUT(rowsShown(s), QStringList({"1 first 01", "2 second 00"}), 10000);
    QCOMPARE(playCount(QStringLiteral("1 first")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rowsShown(s), QStringList({"1 first 01", "2 second 01"}), 10000);
    QCOMPARE(playCount(QStringLiteral("2 second")), 1);
  }
};

QTEST_MAIN(ListenCountsJourneyTest)
#include "listen_counts_journey_test.moc"
