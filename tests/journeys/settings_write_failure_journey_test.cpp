// Settings that cannot be saved, as a user meets it: while the player runs, the settings file's
// place is taken by a folder, so every write of it fails for real (also for root, which a file's
// access rights would not stop). Switching a setting in Settings → Advanced tells the user once that
// settings could not be saved; the switch keeps its new state for this run, and the next change tells
// nothing more. Any warning but the log lines of those failed writes fails the journey.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include "core/l10n/tr.h"
#include "core/prefs/preference_store.h"
#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"

using namespace qlm;
using namespace qlm::test;

namespace {

void openAdvancedSettings(WindowSession& s) {
  QQuickItem* settings = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((settings = s.typed("SidebarItem", "label", qlm::tr("Settings"))) != nullptr,
                           10000);
  s.clickWhenStill(settings);
  clickOn(s, QStringLiteral("advancedRow"));
  waitForItem(s, QStringLiteral("advancedSettingsPage"));
}

// Whether the notice shows now; counts each time it comes anew into `shown`.
bool noteNotice(WindowSession& s, const QString& notice, bool& showing, int& shown) {
  const bool now = showsText(s, notice);
  if (now && !showing) ++shown;
  showing = now;
  return now;
}

// Clicks the switch and waits until it shows the other state.
void toggle(WindowSession& s, const QString& name) {
  QQuickItem* control = waitForItem(s, name);
  const bool before = control->property("checked").toBool();
  s.clickWhenStill(control);
  QTRY_COMPARE(control->property("checked").toBool(), !before);
}

}  // namespace

class SettingsWriteFailureJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() {
    // The writes that fail are logged; any other warning fails, as in every journey.
    QTest::failOnWarning(
        QRegularExpression("^(?!\\s*OpenType support missing for \"Roboto\")"
                           "(?!.* failed: rename .*preferences\\.json.*: Is a directory$)"));
  }

  void aSettingThatCannotBeSavedIsToldOnce() {
    storeSongs(env_.folders(), {"Song 01"});
    WindowSession s(env_.folders());
    waitForItem(s, QStringLiteral("homeShell"));
    openAdvancedSettings(s);

    const QString settingsFile = PreferenceStore::filePathIn(env_.folders().supportDir());
    QFile::remove(settingsFile);
    QVERIFY(QDir().mkdir(settingsFile));
    const QString notice = qlm::tr("Your settings could not be saved");
    bool showing = false;
    int shown = 0;

    toggle(s, QStringLiteral("playCountSwitch"));
    QTRY_VERIFY_WITH_TIMEOUT(noteNotice(s, notice, showing, shown), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!noteNotice(s, notice, showing, shown), 15000);  // it goes by itself

    toggle(s, QStringLiteral("durationSwitch"));
    toggle(s, QStringLiteral("playCountSwitch"));
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 2000) {
      noteNotice(s, notice, showing, shown);
      QTest::qWait(20);  // watches for two seconds, longer than a write takes
    }
    QCOMPARE(shown, 1);
    QVERIFY(QFileInfo(settingsFile).isDir());
  }
};

QTEST_MAIN(SettingsWriteFailureJourney)
#include "settings_write_failure_journey_test.moc"
