#include "support/screenshots.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <utility>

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
  // The picture once it stands still between two looks a few frames apart; where something moves
  // for ever (the playing bars, a scrolling title) the one after 2 s.
  QImage picture = window.grabWindow();
  for (int look = 0; look < 20; ++look) {
    QTest::qWait(100);  // the time between two looks
    if (std::exchange(picture, window.grabWindow()) == picture) break;
  }
  const QString name = QString("%1-%2-%3.png").arg(screen, theme(), language());
  QVERIFY(picture.save(QDir(screenshotDir()).filePath(name)));
}

}  // namespace qlm::test
