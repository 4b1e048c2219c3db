/*
 * Runs a fake settings portal on a private D-Bus session and checks which values a watched setting
 * reports through `valueChanged`. A setting first asks the portal for its current value and then
 * follows the portal's change signals. The tests cover both ways, together with a portal that
 * starts late or does not know the setting.
 */
#include <QtTest>

#include "core/platform/desktop_portal_settings.h"
#include "support/fake_settings_portal.h"
#include "support/private_session_bus.h"

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// A private bus with the portal on a connection of its own, as the desktop would run it.
struct Rig {
  qlm::test::PrivateSessionBus bus;
  std::unique_ptr<qlm::test::FakeSettingsPortal> portal;

  void startPortal() {
    portal = std::make_unique<qlm::test::FakeSettingsPortal>(bus.connect(QStringLiteral("qlm-test-portal")));
  }
  // The portal goes before the connection it is registered on. The connection's name must be let
  // go as well, since the next rig asks for the same name and would otherwise meet a connection to
  // a bus that has ended.
  ~Rig() {
    portal.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("qlm-test-portal"));
  }
};

}  // namespace

class DesktopPortalSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void theFirstValueIsThePortalsAnswer_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("wrappedTwice");
    QTest::newRow("a number") << kAppearance << kColorScheme << QVariant(uint(1)) << false;
    QTest::newRow("a number from an older portal")
        << kAppearance << kColorScheme << QVariant(uint(2)) << true;
    QTest::newRow("a switch") << "org.gnome.desktop.interface"
                              << "enable-animations" << QVariant(false) << false;
  }
  void theFirstValueIsThePortalsAnswer() {
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, wrappedTwice);
    Rig rig;
    QVERIFY(rig.bus.isUp());
    rig.startPortal();
    QVERIFY(rig.portal->isUp());
    rig.portal->set(group, key, value);
    // Puts the value inside a second variant, as the older portal does; the setting must unwrap it
    // to the same plain value.
    if (wrappedTwice) rig.portal->wrapTwice();

    qlm::DesktopPortalSettings setting(group, key, rig.bus.connection());
    QSignalSpy values(&setting, &qlm::DesktopPortalSettings::valueChanged);
    QVERIFY(values.wait(5000));
    QCOMPARE(values.size(), 1);
    const QVariant got = values.at(0).at(0).value<QVariant>();
    // Checked apart from the value, because QVariant's equality converts between number types, so
    // an int 1 would pass for a uint 1.
    QCOMPARE(got.typeId(), value.typeId());
    QCOMPARE(got, value);
  }

  void itFollowsChangesOfItsOwnSettingOnly() {
    Rig rig;
    QVERIFY(rig.bus.isUp());
    rig.startPortal();
    rig.portal->set(kAppearance, kColorScheme, uint(0));
    qlm::DesktopPortalSettings setting(kAppearance, kColorScheme, rig.bus.connection());
    QSignalSpy values(&setting, &qlm::DesktopPortalSettings::valueChanged);
    // The first answer has to be in before the changes are sent, so that it is value 0 and the
    // change that matters is value 1.
    QVERIFY(values.wait(5000));

    // The first change shares just the group with the watched setting and the second just the key;
    // both must match for a report.
    rig.portal->change(kAppearance, QStringLiteral("accent-color"), uint(7));
    rig.portal->change(QStringLiteral("org.gnome.desktop.interface"), kColorScheme, uint(5));
    rig.portal->change(kAppearance, kColorScheme, uint(1));
    QVERIFY(values.wait(5000));
    // The signals arrive in the order sent: by the time the last one is here, the others were seen.
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.at(1).at(0).value<QVariant>(), QVariant(uint(1)));
  }

  void withoutAnAnswerThereIsNoValueUntilTheSettingChanges_data() {
    QTest::addColumn<bool>("portalRunning");
    QTest::newRow("no portal yet") << false;
    QTest::newRow("a portal that lacks the setting") << true;
  }
  void withoutAnAnswerThereIsNoValueUntilTheSettingChanges() {
    QFETCH(bool, portalRunning);
    Rig rig;
    QVERIFY(rig.bus.isUp());
    if (portalRunning) rig.startPortal();
    // Made before the portal exists in the first row, so its subscription has to hold for a
    // service that joins the bus later.
    qlm::DesktopPortalSettings setting(kAppearance, kColorScheme, rig.bus.connection());
    QSignalSpy values(&setting, &qlm::DesktopPortalSettings::valueChanged);
    if (!portalRunning) rig.startPortal();
    QVERIFY(rig.portal->isUp());

    rig.portal->change(kAppearance, kColorScheme, uint(1));
    QVERIFY(values.wait(5000));
    // Exactly one report: the missing answer must not have shown up as an empty value before the
    // change.
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.at(0).at(0).value<QVariant>(), QVariant(uint(1)));
  }
};

QTEST_GUILESS_MAIN(DesktopPortalSettingsTest)
#include "desktop_portal_settings_test.moc"
