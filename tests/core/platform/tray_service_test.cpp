/*
 * Drives a tray service through its menu, its icon's activation signal and choose(), and checks
 * which of five callbacks ran. The callbacks append names to one list, so both their order and
 * their number are checked. Each test starts the service before it reads the icon or the menu. The
 * language is shared by the whole process, so the test that changes it relies on cleanup() to
 * restore it.
 */
#include <QtTest>

#include <QMenu>
#include <QSystemTrayIcon>

#include "core/l10n/l10n.h"
#include "core/platform/tray_service.h"

namespace {

// The callbacks capture this, so a Recorded must stay in place and outlive the service that holds
// them. The tests declare it first, which destroys it last.
struct Recorded {
  QStringList calls;
  qlm::TrayActions actions() {
    return {[this] { calls << "show"; }, [this] { calls << "play_pause"; }, [this] { calls << "next"; },
            [this] { calls << "previous"; }, [this] { calls << "quit"; }};
  }
};

QStringList labels(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) texts << (action->isSeparator() ? "--" : action->text());
  return texts;
}

}  // namespace

class TrayServiceTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs after a failed test too, so German labels cannot leak into the next one.
  void cleanup() { qlm::L10n::instance().load("en"); }

  void theMenuOffersTheTransportTheWindowAndQuit() {
    Recorded recorded;
    qlm::TrayService tray(recorded.actions());
    tray.start();
    QCOMPARE(tray.icon()->toolTip(), QString("Quilmera"));
    QVERIFY(!tray.icon()->icon().isNull());
    QCOMPARE(labels(*tray.menu()), (QStringList{"Show", "Play / Pause", "Next", "Previous", "--", "Quit"}));
    // The separator is triggered as well and must add nothing: six actions, five calls.
    for (QAction* action : tray.menu()->actions()) action->trigger();
    QCOMPARE(recorded.calls, (QStringList{"show", "play_pause", "next", "previous", "quit"}));
    // Each entry is found by its key; an unknown one does nothing.
    recorded.calls.clear();
    tray.choose("next");
    tray.choose("eject");
    QCOMPARE(recorded.calls, QStringList{"next"});
  }

  void aLeftClickOnTheIconBringsTheWindowBack() {
    Recorded recorded;
    qlm::TrayService tray(recorded.actions());
    tray.start();
    emit tray.icon()->activated(QSystemTrayIcon::Context);
    QVERIFY(recorded.calls.isEmpty());  // the right button opens the menu, which the system shows
    emit tray.icon()->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(recorded.calls, QStringList{"show"});
  }

  void theLabelsFollowTheLanguage() {
    Recorded recorded;
    qlm::TrayService tray(recorded.actions());
    tray.start();
    qlm::L10n::instance().load("de");
    QCOMPARE(labels(*tray.menu()),
             (QStringList{"Anzeigen", "Wiedergabe / Pause", "Weiter", "Zurück", "--", "Beenden"}));
    QCOMPARE(tray.icon()->toolTip(), QString("Quilmera"));
    // The rebuilt entries still act.
    tray.menu()->actions().last()->trigger();
    QCOMPARE(recorded.calls, QStringList{"quit"});
  }
};

QTEST_MAIN(TrayServiceTest)
#include "tray_service_test.moc"
