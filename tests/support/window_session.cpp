/*
 * Runs the app in a real window and lets a test operate it as a user would, with clicks, keys and
 * dropped files. The constructor prepares the preferences, shows the window and starts the app;
 * the destructor takes these down in a fixed order. The lookups walk the tree of visible items
 * afresh at each call, so their results reflect the moment and may be gone after the next change.
 * Failures are reported through QVERIFY, which ends only the helper it stands in, so the calling
 * test goes on unless it checks.
 */
#include "support/window_session.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

#include "core/platform/app_exit.h"
#include "core/prefs/preference_store.h"
#include "shared/widgets/menu_entry.h"
#include "support/item_stillness.h"
#include "support/run_task.h"

namespace qlm::test {

WindowSession::WindowSession(const AppFolders& folders, Start start) {
  // Has to happen before the App exists, so that it finds the finished onboarding in the
  // preferences at its start.
  if (start == Start::mainWindow) markOnboardingDone(folders);
  engine.window().resize(1100, 700);
  engine.window().show();
  engine.window().requestActivate();  // window shortcuts act only in the focused window
  app = std::make_unique<App>(engine, QStringList{}, folders);
  app->start();
  QVERIFY(QTest::qWaitForWindowActive(&engine.window()));
}

WindowSession::~WindowSession() {
  // Unloads the QML first, while the app whose objects it may use is still alive.
  engine.window().setSource(QUrl());
  // The exit sequence's stop: what the engines still have under way (a skip a test set off, say)
  // ends before they go, and the settings are written while their folder is still there.
  if (ProviderContainer* container = app ? app->container() : nullptr;
      container && container->has(appExitProvider))
    runTask(container->read(appExitProvider).stopAudioEngines());
  app.reset();
}

// Walks the tree with a stack, so the result is not in visual order: of several siblings the last
// comes first. A hidden item is skipped together with everything inside it.
QList<QQuickItem*> WindowSession::all(const QString& name) {
  QList<QQuickItem*> found;
  QList<QQuickItem*> pending{engine.window().contentItem()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    if (!item || !item->isVisible()) continue;
    if (item->objectName() == name) found.append(item);
    pending.append(item->childItems());
  }
  return found;
}

// Null means either no match or more than one: a test never gets an arbitrary pick among
// duplicates.
QQuickItem* WindowSession::find(const QString& name) {
  const QList<QQuickItem*> found = all(name);
  return found.size() == 1 ? found.first() : nullptr;
}

// The fraction sets the horizontal position only: in an unscaled item 200 wide, 0.25 clicks 50
// from its left edge, at half height.
void WindowSession::click(QQuickItem* item, double fraction) {
  QVERIFY2(item, "no item to click");
  const QPointF at = item->mapToScene(QPointF(item->width() * fraction, item->height() / 2));
  QTest::mouseClick(&window(), Qt::LeftButton, {}, at.toPoint());
}

void WindowSession::clickWhenStill(QQuickItem* item) {
  waitUntilStill(item);
  // A failed check inside waitUntilStill() returns only from that method, so the failure is looked
  // up here before clicking.
  if (!QTest::currentTestFailed()) click(item);
}

void WindowSession::waitUntilStill(QQuickItem* item) {
  QVERIFY2(item, "no item to wait for");
  // The test:: qualifier is needed: the member of the same name would otherwise hide the free
  // function.
  QVERIFY2(test::waitUntilStill(item), qPrintable(item->objectName() + " never stood still"));
}

void WindowSession::type(const QString& text) {
  // Only Latin-1 text can be typed, as toLatin1() turns other characters into 0.
  for (const QChar ch : text) QTest::keyClick(&window(), ch.toLatin1());
}

QQuickItem* WindowSession::row(int index) {
  for (QQuickItem* row : all("trackRow"))
    if (row->property("index").toInt() == index) return row;
  return nullptr;
}

// Takes items from the front of the queue, so the search goes level by level and an outer match
// wins over one nested deeper.
QQuickItem* WindowSession::typed(const QString& type, const char* property, const QVariant& value) {
  QList<QQuickItem*> pending{engine.window().contentItem()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeFirst();
    if (!item || !item->isVisible()) continue;
    const QString className = QString::fromLatin1(item->metaObject()->className());
    // Types defined in QML get a generated suffix on their class name, so "Button" has to match
    // "Button_QMLTYPE_7" as well as plain "Button".
    if ((className == type || className.startsWith(type + "_QML")) && item->property(property) == value)
      return item;
    pending.append(item->childItems());
  }
  return nullptr;
}

QQuickItem* WindowSession::menuEntry(const QString& value) {
  QList<QQuickItem*> pending{engine.window().contentItem()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    if (!item || !item->isVisible()) continue;
    const bool isMenuRow = QByteArray(item->metaObject()->className()).startsWith("MenuRow");
    // Compares the entry's value rather than its label, so the search does not depend on the
    // interface language.
    if (isMenuRow && item->property("entry").value<MenuEntry>().value.toString() == value) return item;
    pending.append(item->childItems());
  }
  return nullptr;
}

void markOnboardingDone(const AppFolders& folders) {
  QDir().mkpath(folders.supportDir());
  QFile file(PreferenceStore::filePathIn(folders.supportDir()));
  QJsonObject prefs;
  // Existing preferences are read and kept, so a theme and language stored by
  // prepareScreenshotLooks() beforehand survive. A missing or unreadable file leaves prefs empty,
  // and the dark theme is then filled in.
  if (file.open(QIODevice::ReadOnly)) prefs = QJsonDocument::fromJson(file.readAll()).object();
  file.close();
  if (prefs.isEmpty()) prefs["theme_mode"] = QJsonObject{{"text", "dark"}};
  prefs["has_completed_onboarding"] = QJsonObject{{"bool", true}};
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(prefs).toJson());
}

QString writeGradientCover(const QString& path, QSize size, const QColor& from, const QColor& to) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  // The fill covers the whole image, which matters because a new QImage starts with undefined
  // pixels.
  painter.fillRect(image.rect(), gradient);
  painter.end();
  image.save(path);
  return path;
}

// Sends the enter, move and drop events of a drag to the centre of the window. sendEvent()
// delivers each one before it returns, which is why the events and their mime data can live on the
// stack; a handler must not keep the mime pointer for later.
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

QString playbackLog(const AppFolders& folders) {
  QFile file(folders.localDataDir() + QStringLiteral("/logs/player.log"));
  // A log that does not exist yet reads as empty text, so a test can poll for a line before
  // playback has written any.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace qlm::test
