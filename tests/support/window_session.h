#pragma once
// One run of the real program for the main-window tests: the engine's window with the
// application started in it, and the few ways a user touches it (drop, click, type).

#include <QQuickItem>
#include <memory>

#include "app.h"
#include "engine/engine.h"

namespace qlm::test {

struct WindowSession {
  /// Where the window opens: past first-run onboarding (on the main window), or as a first start.
  enum class Start { mainWindow, asStored };

  Engine engine;
  std::unique_ptr<App> app;

  explicit WindowSession(const AppFolders& folders, Start start = Start::mainWindow);
  /// Closes the screens before the application, as the real program does: the window's items
  /// go first, so no binding reads a service that is already gone, and the engines stop before
  /// the application goes.
  ~WindowSession();
  ProviderContainer& c() { return *app->container(); }
  QQuickWindow& window() { return engine.window(); }

  /// The visible items of that object name, found through the visual tree (list delegates are
  /// visual children only).
  QList<QQuickItem*> all(const QString& name);
  /// The one visible item of that name, or null.
  QQuickItem* find(const QString& name);
  /// A left click at `fraction` of the item's width, halfway down.
  void click(QQuickItem* item, double fraction = 0.5);
  /// The same click once the item stands still (a sheet or a page slides in before its rows stand
  /// still); no click when it never does.
  void clickWhenStill(QQuickItem* item);
  /// Waits until the item stands still as test::waitUntilStill (support/item_stillness.h) says:
  /// laid out, nothing above it fading or scaling, in place for 50 ms. Fails the test when it
  /// never does within 5 s.
  void waitUntilStill(QQuickItem* item);
  /// Types `text` into whatever has the keyboard focus.
  void type(const QString& text);
  /// The visible track row at that list index, or null.
  QQuickItem* row(int index);
  /// The first visible item of a QML type (its name, "AlertButton") whose `property` holds `value`.
  QQuickItem* typed(const QString& type, const char* property, const QVariant& value);
  /// The entry of an open menu with that value, or null.
  QQuickItem* menuEntry(const QString& value);
};

/// Stores onboarding as finished before the program's start, keeping the other stored
/// preferences; a first start stays dark, as a fresh installation is.
void markOnboardingDone(const AppFolders& folders);

/// Writes a cover picture of `size`: a diagonal gradient between two colours.
QString writeGradientCover(const QString& path, QSize size, const QColor& from, const QColor& to);

/// Drags `paths` onto the middle of the window and drops them there.
void dropPaths(QQuickWindow& window, const QStringList& paths);

/// The text of the playback log of the program whose data lies in `folders`.
QString playbackLog(const AppFolders& folders);

}  // namespace qlm::test
