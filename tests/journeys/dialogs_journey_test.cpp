// The small dialogs as a user meets them in the real window: "Are you sure?" from a track's menu
// and from the selection bar, New, Rename and Delete Playlist, About, and "Oops!" from Contact Us
// on a desktop that names no mail program. Each one opens by clicks, stands centred in the window
// with its texts showing, dims what lies under it (the mini player and the selection bar
// included), keeps a click on those bars from reaching them, and closes by a click; a prompt's
// field stays in the Tab order with its buttons. Any warning fails the journey.

#include <QtTest>

#include "core/l10n/tr.h"
#include "features/settings/app_version.h"
#include "journey.h"
#include "shared/widgets/menu_entry.h"
#include "support/audio_fixtures.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

namespace {

// How far a dialog's centre may lie from the window's: the scale-in has settled by then.
constexpr double kCentreSlack = 3.0;

// The box of the alert on screen, once it has faded and scaled in.
QQuickItem* openAlert(WindowSession& s) {
  QQuickItem* box = test::waitForItem(s, "alertBox");
  const auto settled = [box] {
    for (const QQuickItem* up = box; up; up = up->parentItem())
      if (up->scale() != 1.0 || up->opacity() != 1.0) return false;
    return true;
  };
  if (box && !QTest::qWaitFor(settled)) qWarning("journey: the dialog never finished opening");
  return box;
}

bool alertShown(WindowSession& s) { return s.find("alertBox") != nullptr; }

// The alert stands still in the middle of the window.
void expectCentred(WindowSession& s, QQuickItem* box) {
  const QPointF middle(s.window().width() / 2.0, s.window().height() / 2.0);
  QTRY_VERIFY2(QLineF(test::sceneRect(box).center(), middle).length() <= kCentreSlack,
               qPrintable(QString("the dialog's centre (%1, %2) is not the window's (%3, %4)")
                              .arg(test::sceneRect(box).center().x())
                              .arg(test::sceneRect(box).center().y())
                              .arg(middle.x())
                              .arg(middle.y())));
}

void expectTexts(WindowSession& s, const QStringList& texts) {
  for (const QString& text : texts) QVERIFY2(test::showsText(s, text), qPrintable(text));
}

// The brightness of the window's picture near the start of `item`, halfway down: the bars have
// nothing but their own fill there.
double brightnessAt(WindowSession& s, QQuickItem* item) {
  const QImage shot = s.window().grabWindow();
  const QPointF p = item->mapToScene({10, item->height() / 2});
  const double dpr = shot.devicePixelRatio();
  const QColor c = shot.pixelColor(int(p.x() * dpr), int(p.y() * dpr));
  return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// While the alert is up, the bar named `bar` lies under its dimming: it shows darker than it did
// before (`brightBefore`).
void expectDimmed(WindowSession& s, const QString& bar, double brightBefore) {
  QQuickItem* item = s.find(bar);
  QVERIFY2(item, qPrintable(bar));
  QTRY_VERIFY2(brightnessAt(s, item) < brightBefore * 0.8,
               qPrintable(QString("%1 shows at %2, %3 before the dialog")
                              .arg(bar)
                              .arg(brightnessAt(s, item))
                              .arg(brightBefore)));
}

// The alert's button that reads `label`.
void pressButton(WindowSession& s, const QString& label) {
  QQuickItem* button = nullptr;
  QTRY_VERIFY2((button = s.typed("AlertButton", "label", label)) != nullptr, qPrintable(label));
  s.clickWhenStill(button);
  QTRY_VERIFY(!alertShown(s));
}

// An alert opens in the middle of the window and shows `texts`.
void expectAlert(WindowSession& s, const QStringList& texts) {
  QQuickItem* box = openAlert(s);
  QVERIFY(box);
  expectCentred(s, box);
  expectTexts(s, texts);
}

// A click on the mini player, under the dimming, dismisses the alert and does not reach the
// player: the now-playing screen stays closed.
void dismissOnTheMiniPlayer(WindowSession& s, QQuickItem* mini) {
  s.click(mini);
  QTRY_VERIFY(!alertShown(s));
  QTest::qWait(300);  // the now-playing screen would be sliding in by now
  QVERIFY2(s.find("favoriteButton") == nullptr, "the click reached the mini player");
}

// The entry of the open menu that reads `label`.
QQuickItem* menuRow(WindowSession& s, const QString& label) {
  QList<QQuickItem*> pending{s.window().contentItem()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    if (!item || !item->isVisible()) continue;
    if (QByteArray(item->metaObject()->className()).startsWith("MenuRow") &&
        item->property("entry").value<MenuEntry>().label == label)
      return item;
    pending.append(item->childItems());
  }
  return nullptr;
}

void chooseFromMenu(WindowSession& s, const QString& label) {
  QQuickItem* row = nullptr;
  QTRY_VERIFY2((row = menuRow(s, label)) != nullptr, qPrintable(label));
  s.clickWhenStill(row);
}

void rightClick(WindowSession& s, QQuickItem* item) {
  QTest::mouseClick(&s.window(), Qt::RightButton, {},
                    item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
}

// What the mini player's Next button shows.
QImage nextPicture(WindowSession& s, QQuickItem* next) {
  return s.window().grabWindow().copy(test::sceneRect(next).toAlignedRect());
}

}  // namespace

class DialogsJourney : public QObject {
  Q_OBJECT

  test::DesktopWithoutMail desktop_;
  test::TempAppEnv env_;
  QTemporaryDir music_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void everyAlertIsCentredAndDimsTheBars() {
    for (int i = 1; i <= 3; ++i)
      QVERIFY(test::makeAudioFile(QString("%1/Song %2.mp3").arg(music_.path()).arg(i), 120,
                                  {{"title", QString("Song %1").arg(i)}, {"artist", "Mira Solenne"}}));
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders());
    test::LibraryFile library(env_.folders());
    QVERIFY(test::waitForItem(s, "homeShell"));
    test::dropPaths(s.window(), {music_.path()});
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 3, 20000);

    // A click on the first song plays it: the mini player shows.
    s.clickWhenStill(s.row(0));
    QQuickItem* mini = test::waitForItem(s, "miniPlayer");
    QVERIFY(mini);
    s.waitUntilStill(mini);
    const double miniBright = brightnessAt(s, mini);

    // "Are you sure?" from the last song's menu; a click on the mini player only dismisses it.
    rightClick(s, s.row(2));
    chooseFromMenu(s, qlm::tr("Delete"));
    expectAlert(s, {qlm::tr("Are you sure?"), qlm::tr("Cancel"), qlm::tr("Delete")});
    expectDimmed(s, "miniPlayer", miniBright);
    test::shoot(s.window(), "dialog-delete-track");
    dismissOnTheMiniPlayer(s, mini);
    QCOMPARE(library.scalar("SELECT COUNT(*) FROM Track").toInt(), 3);

    // Asked again, "Delete" deletes it.
    rightClick(s, s.row(2));
    chooseFromMenu(s, qlm::tr("Delete"));
    QVERIFY(openAlert(s));
    pressButton(s, qlm::tr("Delete"));
    QTRY_COMPARE(library.scalar("SELECT COUNT(*) FROM Track").toInt(), 2);

    // The same question from the selection bar, which lies under the dimming too: a click on its
    // delete pill dismisses the question and asks nothing new.
    test::clickOn(s, "selectButton");
    QQuickItem* bar = test::waitForItem(s, "selectionBar");
    QVERIFY(bar);
    s.clickWhenStill(s.row(1));
    QTRY_COMPARE(s.find("selectionCount")->property("text").toString(), qlm::tr("%@ Selected", {1}));
    s.waitUntilStill(bar);
    const double barBright = brightnessAt(s, bar);
    test::clickOn(s, "selectionRemove");
    expectAlert(s, {qlm::tr("Are you sure?"), qlm::tr("Cancel"), qlm::tr("Delete")});
    expectDimmed(s, "selectionBar", barBright);
    test::shoot(s.window(), "dialog-delete-selection");
    s.click(s.find("selectionRemove"));
    QTRY_VERIFY(!alertShown(s));
    QTest::qWait(400);  // a second question would be showing by now
    QVERIFY2(!alertShown(s), "the click reached the selection bar");
    QCOMPARE(library.scalar("SELECT COUNT(*) FROM Track").toInt(), 2);
    test::clickOn(s, "selectButton");  // "Done": selection mode ends
    QTRY_VERIFY(s.find("selectionBar") == nullptr);

    // New playlist: a prompt in the middle; typed and confirmed, it lands in the library.
    pressKey(s, Qt::Key_2, Qt::ControlModifier);
    test::clickOn(s, "newPlaylistButton");
    expectAlert(s, {qlm::tr("New playlist"), qlm::tr("Cancel"), qlm::tr("OK")});
    expectDimmed(s, "miniPlayer", miniBright);
    test::shoot(s.window(), "dialog-new-playlist");
    s.type("Road trip");
    pressButton(s, qlm::tr("OK"));
    QTRY_COMPARE(library.scalar("SELECT name FROM Playlist").toString(), QString("Road trip"));

    // Rename: dismissed by a click on the mini player first, then confirmed.
    test::clickOn(s, "playlistMoreButton");
    chooseFromMenu(s, qlm::tr("Rename"));
    expectAlert(s, {qlm::tr("Rename playlist"), qlm::tr("Cancel"), qlm::tr("OK")});
    test::shoot(s.window(), "dialog-rename-playlist");
    dismissOnTheMiniPlayer(s, mini);
    test::clickOn(s, "playlistMoreButton");
    chooseFromMenu(s, qlm::tr("Rename"));
    QVERIFY(openAlert(s));
    // Tab leaves the name for the buttons and Shift+Tab brings the keyboard back to it.
    pressKey(s, Qt::Key_Tab);
    pressKey(s, Qt::Key_Backtab, Qt::ShiftModifier);
    pressKey(s, Qt::Key_A, Qt::ControlModifier);
    s.type("Night drive");
    QVERIFY2(showsText(s, "Night drive"), "the name was typed elsewhere");
    pressButton(s, qlm::tr("OK"));
    QTRY_COMPARE(library.scalar("SELECT name FROM Playlist").toString(), QString("Night drive"));

    // Delete Playlist.
    test::clickOn(s, "playlistMoreButton");
    chooseFromMenu(s, qlm::tr("Delete"));
    expectAlert(s, {qlm::tr("Delete Playlist"), qlm::tr("This will permanently delete this playlist"),
                    qlm::tr("Cancel"), qlm::tr("Delete")});
    test::shoot(s.window(), "dialog-delete-playlist");
    pressButton(s, qlm::tr("Delete"));
    QTRY_COMPARE(library.scalar("SELECT COUNT(*) FROM Playlist").toInt(), 0);

    // About, from Settings.
    pressKey(s, Qt::Key_Comma, Qt::ControlModifier);
    test::clickOn(s, "aboutRow");
    expectAlert(s, {"Quilmera", qlm::tr("Version %@", {appVersion()}), qlm::tr("Done")});
    expectDimmed(s, "miniPlayer", miniBright);
    test::shoot(s.window(), "dialog-about");
    pressButton(s, qlm::tr("Done"));

    // Contact Us on a desktop that names no mail program: "Oops!" with the address.
    test::clickOn(s, "contactRow");
    expectAlert(s, {qlm::tr("Oops!"), qlm::tr("OK"), qlm::tr("Copy")});
    test::shoot(s.window(), "dialog-oops");
    pressButton(s, qlm::tr("OK"));

    // The now-playing screen: the queue's count badge shows whole in the window's corner, also
    // beside the queue panel.
    s.clickWhenStill(mini);
    QQuickItem* badge = test::waitForItem(s, "queueBadge");
    QVERIFY(badge);
    const QRectF window(0, 0, s.window().width(), s.window().height());
    QTRY_VERIFY(window.contains(test::sceneRect(badge)));
    test::clickOn(s, "queueButton");
    QVERIFY(test::waitForItem(s, "queuePanel"));
    QTRY_VERIFY(!test::sceneRect(badge).intersects(test::sceneRect(s.find("queuePanel"))));
    QVERIFY(window.contains(test::sceneRect(badge)));
    test::shoot(s.window(), "now-playing-badge");
    test::clickOn(s, "repeatButton");
    QTRY_VERIFY(menuRow(s, qlm::tr("Repeat All")) != nullptr);
    test::shoot(s.window(), "now-playing-repeat-menu");
    pressKey(s, Qt::Key_Escape);
    QTRY_VERIFY(menuRow(s, qlm::tr("Repeat All")) == nullptr);

    // In the other direction the mini player's row mirrors, but its Next picture keeps pointing
    // forward: the same picture as before, not its mirror image.
    pressKey(s, Qt::Key_Escape);  // closes the now-playing screen
    QQuickItem* next = test::waitForItem(s, "miniNextButton");
    QVERIFY(next);
    s.waitUntilStill(next);
    const QImage before = nextPicture(s, next);
    QVERIFY2(before != before.mirrored(true, false), "the Next picture looks the same mirrored");
    const bool wasRtl = next->mapToScene({0, 0}).x() < mini->mapToScene({mini->width() / 2, 0}).x();
    test::clickOn(s, "languagesRow");
    QQuickItem* other = nullptr;
    QTRY_VERIFY((other = test::languageRow(s, wasRtl ? "de" : "ar")) != nullptr);
    s.clickWhenStill(other);
    QTRY_COMPARE(next->mapToScene({0, 0}).x() < mini->mapToScene({mini->width() / 2, 0}).x(), !wasRtl);
    pressKey(s, Qt::Key_Escape);  // closes the language picker
    QTRY_VERIFY(s.find("languagePicker") == nullptr);
    s.waitUntilStill(next);
    QCOMPARE(nextPicture(s, next), before);
    test::shoot(s.window(), "mini-player-other-direction");
  }
};

QTEST_MAIN(DialogsJourney)
#include "dialogs_journey_test.moc"
