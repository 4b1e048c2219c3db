// Library texts in a right-to-left interface: in Arabic, a Latin title with quotation marks at its
// end reads as it is written, at the interface's start side, in the Tracks list and in the
// playlists' list, while an Arabic title keeps reading right to left; and the selection bar is
// opaque: over rows it looks as it does over the empty end of the list. Any warning fails the
// journey.

#include <QtTest>
#include <algorithm>

#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"
#include "text_ink.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const QString kLatin = QString::fromUtf8("Song 00067 \u00abm4a\u00bb");
const QString kArabic = QString::fromUtf8("\u0623\u063a\u0646\u064a\u0629 (2)");
const QString kPlaylist = QString::fromUtf8("Mix \u00ab2024\u00bb");

// The visible text item that shows `text` (invisible direction marks aside).
QQuickItem* textShowing(WindowSession& s, const QString& text) {
  return firstInside(s.window().contentItem(), [&](const QQuickItem* item) {
    return item->property("text").toString().remove(QRegularExpression("[\\x{2066}-\\x{2069}]")) == text;
  });
}

// The text item shows `text` as it reads written `rightToLeft` or not, and stands at the right
// end of its place, the start of a right-to-left line.
void expectWrittenWay(WindowSession& s, const QString& text, bool rightToLeft) {
  QQuickItem* item = nullptr;
  QTRY_VERIFY2_WITH_TIMEOUT((item = textShowing(s, text)) != nullptr, qPrintable(text), 10000);
  s.waitUntilStill(item);
  const QRectF place = sceneRect(item);
  const QImage shown = pictureOf(s, place);
  const QColor background = shown.pixelColor(0, 0);
  const QImage ink = inkOf(shown, background);
  const QImage written =
      inkOf(drawnByItself(text, item->property("font").value<QFont>(), rightToLeft), Qt::white);
  const double unmatched = qMax(unmatchedInk(ink, written), unmatchedInk(written, ink));
  QVERIFY2(unmatched < 0.1,
           qPrintable(QString("%1: %2 % of the ink differs").arg(text).arg(unmatched * 100)));
  const int right = inkRect(shown, background).right();
  QVERIFY2(
      right >= shown.width() - 4,
      qPrintable(QString("%1 ends %2 px before its place's end").arg(text).arg(shown.width() - 1 - right)));
}

QStringList fillers(int count) {
  QStringList titles;
  for (int i = 1; i <= count; ++i) titles.append(QStringLiteral("Filler %1").arg(i, 2, 10, QLatin1Char('0')));
  return titles;
}

}  // namespace

class LibraryTextJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void libraryTextsReadAsWrittenInArabic() {
    storeSongs(env_.folders(), QStringList{kLatin, kArabic} + fillers(20));
    storePlaylist(env_.folders(), "mix", kPlaylist, {"track-1"});
    storePreference(env_.folders(), "app_language", QJsonObject{{"text", "ar"}});
    storePreference(env_.folders(), "theme_mode", QJsonObject{{"text", "light"}});
    WindowSession s(env_.folders());
    QQuickItem* list = test::waitForItem(s, "trackList");
    QVERIFY(list);

    // The two titles sort after the fillers, at the end of the list.
    wheelUntilShown(s, list, kArabic, -1);
    expectWrittenWay(s, kLatin, false);
    expectWrittenWay(s, kArabic, true);

    // The selection bar at the end of the list, over the empty room after the last row, then at
    // its top, over rows: the same picture.
    test::clickOn(s, "selectButton");
    QQuickItem* bar = test::waitForItem(s, "selectionBar");
    QVERIFY(bar);
    wheelUntilShown(s, list, kArabic, -1);
    s.waitUntilStill(bar);
    const QImage overNothing = pictureOf(s, sceneRect(bar));
    wheelUntilShown(s, list, "Filler 01", +1);
    const QList<QQuickItem*> rows = s.all("trackRow");
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(),
                        [&](QQuickItem* row) { return sceneRect(row).intersects(sceneRect(bar)); }));
    QVERIFY2(samePicture(pictureOf(s, sceneRect(bar)), overNothing),
             "the rows show through the selection bar");
    test::clickOn(s, "selectButton");

    test::pressKey(s, Qt::Key_2, Qt::ControlModifier);
    expectWrittenWay(s, kPlaylist, false);
  }
};

QTEST_MAIN(LibraryTextJourney)
#include "library_text_journey_test.moc"
