// Lyrics as a person writes them: a song is dropped on the window, played from its row, and its
// now-playing screen shows the lyrics card; "Add Lyrics" takes typed words, "Save" keeps them on
// screen and in the song's lyrics record, and "Edit Lyrics" adds to them at the end. A desktop
// that asks for reduced motion sees the highlight of synced lyrics move without a fade.

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <algorithm>

#include "core/lyrics/lyrics_store.h"
#include "core/theme/reduced_motion.h"
#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/fake_settings_portal.h"
#include "support/private_session_bus.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// Long enough that the song never ends and moves the queue on while the journey works.
constexpr int kSongSeconds = 90;

/// The lines the plain lyrics view shows, top to bottom.
QStringList plainLines(WindowSession& s) {
  QList<QQuickItem*> lines = s.all("lyricsPlainLine");
  std::ranges::sort(lines, {}, [](QQuickItem* line) { return sceneRect(line).top(); });
  QStringList texts;
  for (QQuickItem* line : lines) texts << line->property("text").toString();
  return texts;
}

/// The lyrics record of the only song in the library, as another program reads it from disk.
QJsonObject storedRecord(const AppFolders& folders) {
  const QString id = LibraryFile(folders).scalar("SELECT id FROM Track").toString();
  QFile file(folders.supportDir() + u'/' + LyricsStore::kFolderName + u'/' + LyricsStore::recordName(id));
  if (id.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

class LyricsJourneyTest : public QObject {
  Q_OBJECT

  // The desktop's session bus, made before the program first asks for one.
  PrivateSessionBus bus_;

  /// Drops the song's folder on the window, plays the song from its row and opens its
  /// now-playing screen with the lyrics card in place of the cover.
  void playAndShowLyrics(WindowSession& s, const QString& folder) {
    QVERIFY(waitForItem(s, "homeShell"));
    dropPaths(s.window(), {folder});
    QQuickItem* row = waitForItem(s, "trackRow", 20000);
    QVERIFY(row);
    s.click(row, 0.3);
    clickOn(s, "miniPlayer");
    QVERIFY(waitForItem(s, "favoriteButton"));  // the now-playing screen
    pressKey(s, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(waitForItem(s, "lyricsPanel"));
  }

  /// Types `lines` at the end of the open edit dialog's text, each after the first on a line of
  /// its own, and waits until the text area shows `expected`.
  void typeAtTheEnd(WindowSession& s, const QStringList& lines, const QString& expected) {
    QQuickItem* area = waitForItem(s, "lyricsEditText");
    QVERIFY(area);
    QTRY_VERIFY(area->hasActiveFocus());
    pressKey(s, Qt::Key_End, Qt::ControlModifier);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) pressKey(s, Qt::Key_Return);
      s.type(lines[i]);
    }
    QTRY_COMPARE(area->property("text").toString(), expected);
  }

  void save(WindowSession& s) {
    clickOn(s, "lyricsEditSave");
    QTRY_VERIFY(s.find("lyricsEditDialog") == nullptr);
  }

 private slots:
  void init() { failOnAnyWarning(); }

  void typedLyricsAreSavedAndEdited() {
    TempAppEnv env;
    QTemporaryDir music;
    QVERIFY(makeAudioFile(music.filePath("Unsung.mp3"), kSongSeconds, {{"title", "Unsung"}}));
    prepareScreenshotLooks(env.folders());
    WindowSession s(env.folders());
    playAndShowLyrics(s, music.path());
    if (QTest::currentTestFailed()) return;

    clickOn(s, "lyricsAddButton");
    typeAtTheEnd(s, {"hello"}, "hello");
    if (QTest::currentTestFailed()) return;
    save(s);
    QTRY_COMPARE(plainLines(s), QStringList{"hello"});
    QCOMPARE(storedRecord(env.folders()).value("text").toString(), QString("hello"));
    QCOMPARE(storedRecord(env.folders()).value("source").toString(), QString("user"));
    shoot(s.window(), "lyrics-typed");

    clickOn(s, "lyricsMenuButton");
    QTRY_VERIFY(s.menuEntry("edit"));
    s.clickWhenStill(s.menuEntry("edit"));
    typeAtTheEnd(s, {"", "world"}, "hello\nworld");
    save(s);
    QTRY_COMPARE(plainLines(s), (QStringList{"hello", "world"}));
    QCOMPARE(storedRecord(env.folders()).value("text").toString(), QString("hello\nworld"));
    shoot(s.window(), "lyrics-edited");
  }

  // Mixed lyrics typed into the editor: each line runs in its own direction, the Arabic one from
  // the right and the English ones from the left with their time stamps first, whichever comes
  // first in the text.
  void eachTypedLineRunsInItsOwnDirection_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Arabic first") << QStringList{"[00:01.00]مرحبا بالعالم", "[00:02.00]Hello world",
                                                 "[00:03.00]Goodbye"};
    QTest::newRow("English first") << QStringList{"[00:01.00]Hello world", "[00:02.00]مرحبا بالعالم",
                                                  "[00:03.00]Goodbye"};
  }
  void eachTypedLineRunsInItsOwnDirection() {
    QFETCH(QStringList, lines);
    TempAppEnv env;
    QTemporaryDir music;
    QVERIFY(makeAudioFile(music.filePath("Mixed.mp3"), kSongSeconds, {{"title", "Mixed"}}));
    WindowSession s(env.folders());
    playAndShowLyrics(s, music.path());
    if (QTest::currentTestFailed()) return;
    clickOn(s, "lyricsAddButton");
    QQuickItem* area = waitForItem(s, "lyricsEditText");
    QVERIFY(area);
    QTRY_VERIFY(area->hasActiveFocus());
    // Typed as a keyboard of each script types it: key events that carry the letter.
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) pressKey(s, Qt::Key_Return);
      for (const QChar letter : lines[i])
        QTest::sendKeyEvent(QTest::Click, &s.window(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }
    QTRY_COMPARE(area->property("text").toString(), lines.join(u'\n'));

    // Where each line's time stamp stands: its opening bracket's place in the text area.
    const double middle = area->width() / 2;
    qsizetype start = 0;
    for (const QString& line : lines) {
      QRectF bracket;
      QVERIFY(QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, bracket),
                                        Q_ARG(int, int(start))));
      const bool rightToLeft = line.contains(QRegularExpression("\\p{Arabic}"));
      QVERIFY2(
          rightToLeft ? bracket.left() > middle : bracket.left() < middle,
          qPrintable(QString("\"%1\" starts at %2 of %3").arg(line).arg(bracket.left()).arg(area->width())));
      start += line.size() + 1;
    }
  }

  void reducedMotionMovesTheHighlightWithoutAFade() {
    TempAppEnv env;
    QTemporaryDir music;
    // The first line comes late enough that none is highlighted when the card shows.
    const QString lyrics = "[00:06.00]one\n[00:06.60]two\n[00:07.20]three\n[00:07.80]four";
    QVERIFY(makeAudioFile(music.filePath("Sung.mp3"), kSongSeconds, {{"title", "Sung"}, {"lyrics", lyrics}}));
    // The person has turned animations off in the desktop's settings, which the desktop's
    // settings portal reports.
    QVERIFY(bus_.isUp());
    FakeSettingsPortal portal(bus_.connect(QStringLiteral("qlm-test-portal")));
    QVERIFY(portal.isUp());
    portal.set(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
    WindowSession s(env.folders());
    QVERIFY(waitForItem(s, "homeShell"));
    QTRY_VERIFY(s.c().read(reducedMotionProvider).asked());  // the portal's answer has come
    playAndShowLyrics(s, music.path());
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE_WITH_TIMEOUT(s.all("lyricsLine").size(), 4, 5000);

    // Every colour the lines show while the highlight walks down to the last line: the dim one
    // and the highlight's, nothing between them.
    const auto colourOf = [&](const QString& text) {
      for (QQuickItem* line : s.all("lyricsLine"))
        if (line->property("text").toString() == text) return line->property("color").value<QColor>().rgba();
      return QRgb(0);
    };
    const QRgb lastDim = colourOf("four");
    QCOMPARE(colourOf("one"), lastDim);
    QSet<QRgb> seen;
    QElapsedTimer waited;
    waited.start();
    while (colourOf("four") == lastDim && waited.elapsed() < 10000) {
      for (QQuickItem* line : s.all("lyricsLine"))
        seen.insert(line->property("color").value<QColor>().rgba());
      QTest::qWait(5);  // samples every colour on the way, until the highlight arrives or 10 s pass
    }
    QVERIFY2(colourOf("four") != lastDim, "the last line never took the highlight");
    QCOMPARE(seen.size(), 2);
  }
};

QTEST_MAIN(LyricsJourneyTest)
#include "lyrics_journey_test.moc"
