// Switching the language while screens are open: with the Tracks list in selection mode and the
// lyrics card shown for the playing song, Arabic is chosen in Settings; then no text that Settings,
// the Tracks list, a playlist in selection mode, the other sections and the now-playing screen
// show is left in English. Any warning fails the journey.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include "core/l10n/tr.h"
#include "journey.h"
#include "stored_library.h"
#include "support/source_dir.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// The texts of the interface that Arabic words differently, as patterns of the English text that
// would show ("%@ Selected" as "\d+ Selected" and the like).
QList<QRegularExpression> englishPatterns() {
  QFile file(sourceDir() + "/app/assets/translations/ar.json");
  if (!file.open(QIODevice::ReadOnly)) qFatal("no Arabic table");
  const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
  QList<QRegularExpression> patterns;
  static const QRegularExpression placeholder(QStringLiteral("%(\\d+\\$)?@"));
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it.value().toString().compare(it.key(), Qt::CaseInsensitive) == 0) continue;
    QStringList parts;
    for (const QString& literal : it.key().split(placeholder))
      parts.append(QRegularExpression::escape(literal));
    patterns.append(
        QRegularExpression("^" + parts.join(".+") + "$", QRegularExpression::CaseInsensitiveOption));
  }
  return patterns;
}

// The English texts that the window shows where a person can see them.
QStringList englishShown(WindowSession& s) {
  static const QList<QRegularExpression> patterns = englishPatterns();
  const QRectF window(0, 0, s.window().width(), s.window().height());
  QStringList english;
  QList<QQuickItem*> pending{s.window().contentItem()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    if (!item || !item->isVisible() || item->opacity() == 0.0) continue;
    pending.append(item->childItems());
    const QString text = item->property("text").toString().trimmed();
    if (text.isEmpty() || !window.intersects(sceneRect(item))) continue;
    for (const QRegularExpression& pattern : patterns)
      if (pattern.match(text).hasMatch()) english.append(text);
  }
  return english;
}

void expectNoEnglish(WindowSession& s, const char* where) {
  QStringList english;
  const bool none = QTest::qWaitFor([&] { return (english = englishShown(s)).isEmpty(); }, 3000);
  QVERIFY2(none, qPrintable(QString("%1 still shows: %2").arg(where, english.join(" | "))));
}

}  // namespace

class LanguageSwitchJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void openScreensFollowASwitchToArabic() {
    storeSongs(env_.folders(), {"Song 01", "Song 02", "Song 03"});
    storePlaylist(env_.folders(), "road-trip", "Road trip", {"track-1", "track-2"});
    WindowSession s(env_.folders());

    // The first song plays, with the lyrics card on the now-playing screen.
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, "Song 01") != nullptr, 10000);
    s.clickWhenStill(rowTitled(s, "Song 01"));
    s.clickWhenStill(test::waitForItem(s, "miniPlayer"));
    QVERIFY(test::waitForItem(s, "favoriteButton"));
    test::pressKey(s, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(test::waitForItem(s, "lyricsCard"));
    test::pressKey(s, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(s.find("favoriteButton") == nullptr, 5000);

    // The Tracks list in selection mode with a row chosen.
    test::clickOn(s, "selectButton");
    QTRY_VERIFY(test::showsText(s, qlm::tr("Delete")));
    s.clickWhenStill(rowTitled(s, "Song 03"));
    QTRY_VERIFY(test::showsText(s, qlm::tr("%@ Selected", {1})));

    // Arabic, chosen in Settings.
    test::pressKey(s, Qt::Key_Comma, Qt::ControlModifier);
    test::clickOn(s, "languagesRow");
    QQuickItem* arabic = nullptr;
    QTRY_VERIFY((arabic = languageRow(s, "ar")) != nullptr);
    s.clickWhenStill(arabic);
    test::pressKey(s, Qt::Key_Escape);  // closes the language picker
    QTRY_VERIFY(s.find("languagePicker") == nullptr);
    expectNoEnglish(s, "Settings");

    test::pressKey(s, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(test::waitForItem(s, "selectionBar"));
    QVERIFY(test::showsText(s, qlm::tr("Delete")));
    expectNoEnglish(s, "the Tracks list");
    test::pressKey(s, Qt::Key_2, Qt::ControlModifier);
    // A section's detail screens close when another section opens: a playlist, opened in Arabic,
    // in selection mode with a row chosen.
    test::clickOn(s, "playlistRow");
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, "Song 02") != nullptr, 10000);
    test::clickOn(s, "selectButton");
    QVERIFY(test::waitForItem(s, "selectionBar"));
    s.clickWhenStill(rowTitled(s, "Song 02"));
    QTRY_VERIFY(test::showsText(s, qlm::tr("Remove from playlist")));
    expectNoEnglish(s, "the playlist");
    test::pressKey(s, Qt::Key_3, Qt::ControlModifier);
    expectNoEnglish(s, "the Albums section");
    test::pressKey(s, Qt::Key_4, Qt::ControlModifier);
    expectNoEnglish(s, "the Import section");

    // Selection mode over, the mini player opens the now-playing screen with its lyrics card.
    test::pressKey(s, Qt::Key_1, Qt::ControlModifier);
    test::clickOn(s, "selectButton");
    s.clickWhenStill(test::waitForItem(s, "miniPlayer"));
    QVERIFY(test::waitForItem(s, "lyricsCard"));
    expectNoEnglish(s, "the now-playing screen");
  }
};

QTEST_MAIN(LanguageSwitchJourney)
#include "language_switch_journey_test.moc"
