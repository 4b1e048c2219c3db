// Searching a long Tracks list scrolled to its end: the hits start at the top of the list, the
// first one wholly in sight and drawn, whether the query picks out more rows than the list shows
// or fewer; the list never keeps an offset that its hits no longer reach. Any warning fails the
// journey.

#include <QtTest>

#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

QStringList numbered(const QString& name, int count) {
  QStringList titles;
  for (int i = 1; i <= count; ++i)
    titles.append(QStringLiteral("%1 %2").arg(name).arg(i, 2, 10, QLatin1Char('0')));
  return titles;
}

// The list's rows start at its top with `first`, which is wholly in sight and drawn.
void expectHitsFromTheTop(WindowSession& s, const QQuickItem* list, const QString& first) {
  QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, first) != nullptr, 5000);
  waitUntilStill(s, list);
  QQuickItem* row = rowTitled(s, first);
  QVERIFY2(whollyInside(row, list), qPrintable("in sight: " + sightLine(s, list)));
  QVERIFY2(qAbs(sceneRect(row).top() - sceneRect(list).top()) < 0.5,
           qPrintable("in sight: " + sightLine(s, list)));
  QVERIFY2(drawnIn(s.window(), row), "the list area is blank");
}

}  // namespace

class TrackSearchJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void hitsOfAQueryStartAtTheTopOfAScrolledList() {
    storeSongs(env_.folders(), numbered("Song", 60) + numbered("Zazie", 40));
    WindowSession s(env_.folders());
    QQuickItem* list = test::waitForItem(s, "trackList");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, "Song 01") != nullptr, 10000);
    wheelUntilShown(s, list, "Zazie 40", -1);

    // More hits than the list shows, all of them from the end of the list.
    test::clickOn(s, "searchButton");
    QVERIFY(test::waitForItem(s, "searchField"));
    s.type("zaz");
    expectHitsFromTheTop(s, list, "Zazie 01");

    // Scrolled down the hits, a narrower query: ten hits.
    wheelUntilShown(s, list, "Zazie 40", -1);
    s.type("ie 3");
    expectHitsFromTheTop(s, list, "Zazie 30");
    QVERIFY(rowTitled(s, "Zazie 29") == nullptr);

    // The search closed, the whole list shows again from its first row.
    test::clickOn(s, "searchCancel");
    expectHitsFromTheTop(s, list, "Song 01");
  }
};

QTEST_MAIN(TrackSearchJourney)
#include "track_search_journey_test.moc"
