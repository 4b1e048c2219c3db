#include <QtTest>

#include <algorithm>

#include <QCoro/QCoroTask>

#include "core/l10n/l10n.h"
#include "support/qml_harness.h"
#include "support/source_dir.h"

using namespace qlm;

// Shows the whole kit in light and dark, left to right and in Arabic, with each route open, and
// requires a clean render. With QLM_SCREENSHOT_DIR set (scripts/kit-screenshots) it saves every
// view there as kit-<theme>-<language>-<view>.png.
class KitGalleryTest : public QObject {
  Q_OBJECT

  // A route is open once its opening transition has run; the notice once it has faded in, in the
  // first tenth of its life.
  static bool opened(const QObject* part) {
    const QVariant life = part->property("life");
    return life.isValid() ? life.toReal() >= 0.1 : part->property("opened").toBool();
  }

 private slots:
  void rendersEveryVariant_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* theme : {"light", "dark"})
      for (const char* language : {"en", "ar"})
        QTest::newRow(QByteArray(theme) + "-" + language) << theme << language;
  }
  void rendersEveryVariant() {
    QFETCH(QString, theme);
    QFETCH(QString, language);
    L10n::instance().load(language);
    QmlHarness h({960, 640});
    QCoro::waitFor(h.preferences().setString("theme_mode", theme));
    QFile file(qlm::test::sourceDir() + "/tests/shared/widgets/KitGallery.qml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QQuickItem* gallery = h.load(file.readAll());
    QVERIFY2(gallery, qPrintable(h.warnings().join('\n')));
    const QString folder = qEnvironmentVariable("QLM_SCREENSHOT_DIR");
    const QStringList parts{"notice", "sheet", "alert", "menu", "popover"};
    const auto showing = [gallery](const QString& part) {
      return gallery->findChild<QObject*>(part)->property("visible").toBool();
    };
    for (const QString& view : QStringList{"controls"} + parts) {
      QMetaObject::invokeMethod(gallery, "show", Q_ARG(QVariant, view));
      // The picture is taken once the view's opening has run its course.
      if (parts.contains(view)) QTRY_VERIFY(opened(gallery->findChild<QObject*>(view)));
      const QImage shot = h.window()->grabWindow();
      QVERIFY(!shot.isNull());
      if (!folder.isEmpty())
        QVERIFY(shot.save(QStringLiteral("%1/kit-%2-%3-%4.png").arg(folder, theme, language, view)));
      QMetaObject::invokeMethod(gallery, "hideAll");
      // And closed again (the notice fades by itself), so that none shows in the next picture.
      QTRY_VERIFY_WITH_TIMEOUT(std::none_of(parts.begin(), parts.end(), showing), 3000);
    }
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
    L10n::instance().load("en");
  }
};

QTEST_MAIN(KitGalleryTest)
#include "kit_gallery_test.moc"
