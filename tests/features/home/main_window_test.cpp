// The main window as a user meets it: the real start-up in a window of its own, a folder of
// generated songs dropped on it, a click on a track, the next-track shortcut, a queue reorder, and
// a restart that brings the session back paused. Checked against the database, the queue and the
// playback log.

#include <QDir>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>

#include "app.h"
#include "core/prefs/preference_store.h"
#include "core/di/provider.h"
#include "features/library/screen_flags.h"
#include "core/audio/player_status.h"
#include "core/audio/queue_controller.h"
#include "core/db/track_repository.h"
#include "core/di/qml_container.h"
#include "engine/engine.h"
#include "features/library/library_tracks.h"
#include "features/queue/queue_panel_model.h"
#include "support/temp_app_env.h"
#include "support/tone_files.h"

using namespace qlm;

namespace {

// One run of the program: the engine's window and the application started in it.
struct Session {
  Engine engine;
  std::unique_ptr<App> app;
  explicit Session(const AppFolders& folders) {
    engine.window().resize(1100, 700);
    engine.window().show();
    app = std::make_unique<App>(engine, QStringList{}, folders);
    app->start();
  }
  ProviderContainer& c() { return *app->container(); }
  QQuickWindow& window() { return engine.window(); }
  QQuickItem* find(const QString& name) { return engine.root() ? engine.root()->findChild<QQuickItem*>(name) : nullptr; }
  // Walks the visual tree: list delegates are visual children only.
  QList<QQuickItem*> all(const QString& name) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{engine.root()};
    while (!pending.isEmpty()) {
      QQuickItem* item = pending.takeLast();
      if (!item) continue;
      if (item->objectName() == name && item->isVisible()) found.append(item);
      pending.append(item->childItems());
    }
    return found;
  }
};

void dropPaths(QQuickWindow& window, const QStringList& paths) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
  mime.setUrls(urls);
  const QPoint at(window.width() / 2, window.height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &drop);
}

// With QLM_SCREENSHOT_DIR set, the run also keeps pictures of its screens there, in the theme and
// language that QLM_SCREENSHOT_THEME ("light", "dark") and QLM_SCREENSHOT_LANGUAGE ("ar", ...) name.
QString screenshotDir() { return qEnvironmentVariable("QLM_SCREENSHOT_DIR"); }

void prepareLooks(const AppFolders& folders) {
  if (screenshotDir().isEmpty()) return;
  QDir().mkpath(folders.supportDir());
  QJsonObject prefs;
  prefs["theme_mode"] = QJsonObject{{"text", qEnvironmentVariable("QLM_SCREENSHOT_THEME", "dark")}};
  prefs["app_language"] = QJsonObject{{"text", qEnvironmentVariable("QLM_SCREENSHOT_LANGUAGE", "en")}};
  QFile file(PreferenceStore::filePathIn(folders.supportDir()));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(prefs).toJson());
}

void shoot(QQuickWindow& window, const QString& screen) {
  if (screenshotDir().isEmpty()) return;
  QTest::qWait(400);  // let fades and list scrolls settle
  const QString name = QString("%1-%2-%3.png")
                           .arg(screen, qEnvironmentVariable("QLM_SCREENSHOT_THEME", "dark"),
                                qEnvironmentVariable("QLM_SCREENSHOT_LANGUAGE", "en"));
  QVERIFY(window.grabWindow().save(QDir(screenshotDir()).filePath(name)));
}

QString playbackLog(const test::TempAppEnv& env) {
  QFile file(env.folders().localDataDir() + QStringLiteral("/logs/player.log"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void dropClickPlayNextReorderAndRestart() {
    test::TempAppEnv env;
    QTemporaryDir music;
    for (int i = 1; i <= 4; ++i) test::makeTone(music.path(), QString("Track %1.mp3").arg(i), 4 + i, 220 * i);

    QStringList queueOrder;
    QString currentId;
    prepareLooks(env.folders());
    {
      Session s(env.folders());
      QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
      QTest::qWaitForWindowExposed(&s.window());

      dropPaths(s.window(), {music.path()});
      LibraryTracks& all = s.c().read(allTracksProvider);
      QTRY_COMPARE_WITH_TIMEOUT(all.count(), 4, 20000);
      QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 4, 5000);
      shoot(s.window(), "tracks");

      // A click on the second row plays the sorted list from there.
      QQuickItem* second = nullptr;
      for (QQuickItem* row : s.all("trackRow"))
        if (row->property("index").toInt() == 1) second = row;
      QVERIFY(second);
      const QPointF center = second->mapToScene(QPointF(second->width() / 3, second->height() / 2));
      QTest::mouseClick(&s.window(), Qt::LeftButton, {}, center.toPoint());
      QueueController& queue = s.c().read(queueControllerProvider);
      QTRY_COMPARE_WITH_TIMEOUT(queue.state().currentIndex, 1, 5000);
      QCOMPARE(queue.state().items.size(), 4);
      QCOMPARE(queue.state().current()->title, QString("Track 2"));
      QTRY_VERIFY_WITH_TIMEOUT(playbackLog(env).contains("open Track 2.mp3"), 5000);

      // Ctrl+Right plays the next track.
      QTest::keyClick(&s.window(), Qt::Key_Right, Qt::ControlModifier);
      QTRY_COMPARE_WITH_TIMEOUT(queue.state().currentIndex, 2, 5000);

      // The queue panel moves the first item behind the current one.
      s.c().read(queuePanelModelProvider).move(0, 2);
      QCOMPARE(queue.state().current()->title, QString("Track 3"));
      for (const QueueItem& item : queue.state().items) queueOrder.append(item.title);
      QCOMPARE(queueOrder, QStringList({"Track 2", "Track 3", "Track 1", "Track 4"}));
      currentId = queue.state().current()->id;

      shoot(s.window(), "tracks-playing");
      s.c().read(nowPlayingVisibleProvider).set(true);
      shoot(s.window(), "now-playing");
      s.c().read(queuePanelVisibleProvider).set(true);
      shoot(s.window(), "now-playing-queue");
      s.c().read(nowPlayingVisibleProvider).set(false);
      s.c().read(queuePanelVisibleProvider).set(false);
      s.c().read(dropHoverProvider).set(true);
      shoot(s.window(), "drop-overlay");
      s.c().read(dropHoverProvider).set(false);
      s.c().read(selectedSectionProvider).set(AppSection::importSrc);
      shoot(s.window(), "import");
    }
    {
      Session s(env.folders());
      QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
      QueueController& queue = s.c().read(queueControllerProvider);
      QTRY_VERIFY_WITH_TIMEOUT(queue.state().current().has_value(), 5000);
      QCOMPARE(queue.state().current()->id, currentId);
      QStringList restored;
      for (const QueueItem& item : queue.state().items) restored.append(item.title);
      QCOMPARE(restored, queueOrder);
      QTest::qWait(300);
      QVERIFY(!s.c().read(playerStatusProvider).playing());
    }
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
