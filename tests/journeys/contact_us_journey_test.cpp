// Contact Us on a computer without a mail program: the real program in its window, with a
// desktop whose folders (in a temporary one) name no program for mailto addresses. The person
// opens Settings, clicks Contact Us and is told at once that no mail program took the mail, is
// offered to copy the address instead, and finds it on the clipboard after "Copy".

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "core/l10n/l10n.h"
#include "features/settings/app_version.h"
#include "journey.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

namespace {

QString translated(const char* english) { return L10n::instance().lookup(QString::fromUtf8(english)); }

// The open alert's button that reads `label`, once the alert has settled.
QQuickItem* alertButton(WindowSession& s, const QString& label) {
  QQuickItem* button = nullptr;
  const bool shown =
      QTest::qWaitFor([&] { return (button = s.typed("AlertButton", "label", label)) != nullptr; });
  return shown ? button : nullptr;
}

}  // namespace

class ContactUsJourneyTest : public QObject {
  Q_OBJECT

  test::DesktopWithoutMail desktop_;
  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void withoutAMailProgramTheAddressIsOfferedForCopying() {
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders());
    test::waitForItem(s, "homeShell");
    test::pressKey(s, Qt::Key_Comma, Qt::ControlModifier);
    test::clickOn(s, "contactRow");

    QTRY_VERIFY(test::showsText(s, translated("Oops!")));
    const QString address = supportAddress();
    QVERIFY(test::showsText(
        s, translated("Please check e-mail configuration and try again.") + "\n\n" + address));
    QQuickItem* copy = alertButton(s, translated("Copy"));
    QVERIFY(copy);
    test::shoot(s.window(), "contact-us-oops");

    QGuiApplication::clipboard()->clear();
    s.clickWhenStill(copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), address);
    QTRY_VERIFY(test::showsText(s, translated("Copied")));
    QTRY_VERIFY(!test::showsText(s, translated("Oops!")));
  }
};

QTEST_MAIN(ContactUsJourneyTest)
#include "contact_us_journey_test.moc"
