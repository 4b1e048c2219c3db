#include "support/screenshots.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "core/prefs/preference_store.h"

namespace qlm::test {

namespace {

QString screenshotDir() { return qEnvironmentVariable("QLM_SCREENSHOT_DIR"); }
QString theme() { return qEnvironmentVariable("QLM_SCREENSHOT_THEME", "dark"); }
QString language() { return qEnvironmentVariable("QLM_SCREENSHOT_LANGUAGE", "en"); }

}  // namespace

void prepareScreenshotLooks(const AppFolders& folders) {
  if (screenshotDir().isEmpty()) return;
  QDir().mkpath(folders.supportDir());
  QJsonObject prefs;
  prefs["theme_mode"] = QJsonObject{{"text", theme()}};
  prefs["app_language"] = QJsonObject{{"text", language()}};
  QFile file(PreferenceStore::filePathIn(folders.supportDir()));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(prefs).toJson());
}

void shoot(QQuickWindow& window, const QString& screen) {
  if (screenshotDir().isEmpty()) return;
  QTest::qWait(500);
  const QString name = QString("%1-%2-%3.png").arg(screen, theme(), language());
  QVERIFY(window.grabWindow().save(QDir(screenshotDir()).filePath(name)));
}

}  // namespace qlm::test
