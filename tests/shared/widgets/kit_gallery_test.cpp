#include <QtTest>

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
    for (const char* view : {"controls", "notice", "sheet", "alert", "menu", "popover"}) {
      QMetaObject::invokeMethod(gallery, "show", Q_ARG(QVariant, QString(view)));
      // The picture is taken once the view's opening animations have run their course.
      QTest::qWait(view == QByteArray("notice") ? 500 : 400);
      const QImage shot = h.window()->grabWindow();
      QVERIFY(!shot.isNull());
      if (!folder.isEmpty())
        QVERIFY(shot.save(QStringLiteral("%1/kit-%2-%3-%4.png").arg(folder, theme, language, view)));
      QMetaObject::invokeMethod(gallery, "hideAll");
      QTest::qWait(300);  // and closed again, so that none shows in the next picture
    }
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
    L10n::instance().load("en");
  }
};

QTEST_MAIN(KitGalleryTest)
#include "kit_gallery_test.moc"
