#pragma once
// A journey: the real program in its window, worked only as a person works it. Input reaches the
// window as mouse and key events at items found by their objectName; a journey looks only at
// what a person sees (the texts and visibility of items, the item's place in the window) and at
// what lands on disk (the library's rows, files). It never sets a property or calls an invokable
// to move the program on. Any warning fails the journey.

#include <QFileDialog>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>

#include "support/window_session.h"

namespace qlm::test {

/// Call from a journey's init(): every warning fails it, but the one the software renderer gives
/// for fonts without OpenType tables. From then on, a warning that an object was used from a thread
/// it does not live in ends the run at once with its stack, whenever it comes.
void failOnAnyWarning();
/// The same for a journey through the desktop's file dialog, but for the offscreen platform's notes
/// that it cannot raise that dialog or grab the keyboard for it (no window system is there to ask).
void failOnAnyWarningButTheFileDialogsNotes();

/// The desktop's file dialog while it shows, or null.
QFileDialog* shownFileDialog();

/// The one visible item of that object name, once it shows; fails the test after `timeoutMs`.
QQuickItem* waitForItem(WindowSession& s, const QString& name, int timeoutMs = 10000);

/// Clicks the item of that object name once it shows and stands still.
void clickOn(WindowSession& s, const QString& name);

/// Moves the pointer, its left button held, from `from` to `to` in small steps at a person's pace.
void moveHeld(WindowSession& s, QPoint from, QPoint to);

/// Presses one key (with modifiers) in the window.
void pressKey(WindowSession& s, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

/// Whether a visible item in the window shows exactly `text` (its `text` property).
bool showsText(WindowSession& s, const QString& text);

/// The language picker's row of that language code, or null.
QQuickItem* languageRow(WindowSession& s, const QString& code);

/// The item's rectangle in window coordinates.
QRectF sceneRect(const QQuickItem* item);

/// The values of the track menu's entries.
inline const QString kPlayNextEntry = QStringLiteral("2");
inline const QString kEditEntry = QStringLiteral("4");

/// Opens the track menu of the list's first row with a right click.
void openFirstRowMenu(WindowSession& s);

/// Opens the edit sheet from the first row's menu, retypes the title and presses Done.
void retitleFirstRow(WindowSession& s, const QString& title);

/// What the window shows in `area` (window coordinates).
QImage pictureOf(WindowSession& s, const QRectF& area);
/// Whether two pictures of one thing agree but for a few pixels of rounding.
bool samePicture(const QImage& a, const QImage& b);

/// The first visible item inside `item` (its visual tree, nearest first) that `wanted` accepts.
QQuickItem* firstInside(QQuickItem* item, const std::function<bool(const QQuickItem*)>& wanted);
/// The first visible item of that object name inside `item`, or null.
QQuickItem* childNamed(QQuickItem* item, const QString& name);
/// The text that `item` shows (its first visible item with a text).
QString textIn(QQuickItem* item);

/// The desktop's folders in a temporary one, with the system's media types but no programs, so
/// no desktop file can claim mailto addresses; the environment comes back when it goes.
class DesktopWithoutMail {
 public:
  DesktopWithoutMail();
  ~DesktopWithoutMail();
  DesktopWithoutMail(const DesktopWithoutMail&) = delete;
  DesktopWithoutMail& operator=(const DesktopWithoutMail&) = delete;

 private:
  QTemporaryDir dir_;
  QList<std::pair<const char*, QByteArray>> saved_;
};

/// A read-only look at the library file that the program writes, as another program would take
/// it: each call opens the file, asks, and closes it again.
class LibraryFile {
 public:
  explicit LibraryFile(const AppFolders& folders);
  /// The first column of the first row that `sql` returns; invalid when there is none.
  QVariant scalar(const QString& sql) const;
  /// The first column of every row that `sql` returns.
  QVariantList column(const QString& sql) const;
  /// The listens counted for the track of that title (a plain title, no quotes).
  qint64 playCount(const QString& title) const;

 private:
  QString path_;
};

}  // namespace qlm::test
