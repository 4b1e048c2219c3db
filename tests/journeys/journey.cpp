/*
 * Drives a session's window with synthetic mouse and key events and reads back its item tree, its
 * pixels and the rows stored on disk. The text and child searches walk the visual tree themselves
 * and drop a hidden item together with everything inside it. The menu and retitling steps build on
 * those searches and on waits, so each acts once its target has shown. A wait that runs out prints
 * a warning, which fails the test only if a fail-on-warning function ran earlier in that test
 * function.
 */
#include "journey.h"

#include <execinfo.h>
#include <sqlite3.h>
#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

namespace qlm::test {

namespace {

QtMessageHandler testLogHandler = nullptr;

// Qt's words for an object used from a thread it does not live in.
bool isThreadWarning(const QString& message) {
  static const QRegularExpression words(
      "Cannot create children for a parent that is in a different thread|"
      "Cannot send events to objects owned by a different thread|"
      "Timers cannot be (started|stopped) from another thread|"
      "Cannot move objects (with a parent|from a different thread)");
  return message.contains(words);
}

// An object used across threads can crash the player at any moment, and its warning may come from a
// worker between two test functions or as the session closes, where no test function fails on it:
// the run ends there, with the stack that printed it.
void endOnThreadWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Forwarded before the check, so the test log has the message even when the run is aborted
  // below.
  if (testLogHandler) testLogHandler(type, context, message);
  if (type != QtWarningMsg || !isThreadWarning(message)) return;
  std::fprintf(stderr, "journey: an object was used from a thread it does not live in: %s\n",
               qPrintable(message));
  void* frames[64];
  // Writes straight to descriptor 2 (stderr) without allocating, so it still works if the heap is
  // damaged.
  backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
  std::abort();
}

void endRunsOnThreadWarnings() {
  // Above the test log's own handler, which gets every message first; it stays until the run ends.
  static const bool watching = [] {
    // Must run only once: a second install would return endOnThreadWarning itself as the previous
    // handler, and it would then call itself without end. The static initializer ensures that.
    testLogHandler = qInstallMessageHandler(endOnThreadWarning);
    return true;
  }();
  Q_UNUSED(watching);
}

}  // namespace

void failOnAnyWarning() {
  // The negative lookahead makes the pattern match every message except one that begins, after
  // optional spaces, with the font note. Qt drops the pattern after each test function, hence the
  // call from init().
  QTest::failOnWarning(QRegularExpression("^(?!\\s*OpenType support missing for \"Roboto\")"));
  endRunsOnThreadWarnings();
}

void failOnAnyWarningButTheFileDialogsNotes() {
  // Both lookaheads are tested at the message's start, so matching either one is enough to be let
  // through.
  QTest::failOnWarning(
      QRegularExpression("^(?!\\s*OpenType support missing for \"Roboto\")(?!This plugin does not support "
                         "(raise|grabbing|propagateSizeHints))"));
  endRunsOnThreadWarnings();
}

QFileDialog* shownFileDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

QQuickItem* waitForItem(WindowSession& s, const QString& name, int timeoutMs) {
  QQuickItem* item = nullptr;
  const bool shown = QTest::qWaitFor([&] { return (item = s.find(name)) != nullptr; }, timeoutMs);
  if (!shown) qWarning("journey: no single visible item named \"%s\" showed", qPrintable(name));
  return shown ? item : nullptr;
}

void clickOn(WindowSession& s, const QString& name) {
  // On a timeout the click is left out; waitForItem has already warned.
  if (QQuickItem* item = waitForItem(s, name)) s.clickWhenStill(item);
}

void moveHeld(WindowSession& s, QPoint from, QPoint to) {
  const int steps = 12;
  // Sends moves only, so the caller presses and releases the button. Each point is computed from
  // the start, so rounding does not add up: over 100 px the first is at 8, the last exactly at
  // 100. The 16 ms delays total about 0.2 s.
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(&s.window(), from + (to - from) * i / steps, 16);
}

void pressKey(WindowSession& s, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(&s.window(), key, modifiers);
}

bool showsText(WindowSession& s, const QString& text) {
  QList<QQuickItem*> pending{s.window().contentItem()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    // Zero opacity hides the children too, so the whole branch is skipped. Position is not
    // checked: an item scrolled out of view still counts.
    if (!item || !item->isVisible() || item->opacity() == 0.0) continue;
    if (item->property("text").toString() == text) return true;
    pending.append(item->childItems());
  }
  return false;
}

QQuickItem* languageRow(WindowSession& s, const QString& code) {
  for (QQuickItem* row : s.all("languageRow"))
    if (row->property("code").toString() == code) return row;
  return nullptr;
}

QRectF sceneRect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QImage pictureOf(WindowSession& s, const QRectF& area) {
  const QImage window = s.window().grabWindow();
  // The grab is in device pixels, the area in window coordinates. A 400 wide window grabbed 800
  // wide gives scale 2, so an area at (10, 20) is cut from (20, 40).
  const qreal scale = window.width() / qreal(s.window().width());
  return window.copy(QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect());
}

bool samePicture(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // Sums the three channel differences and ignores alpha: 8 in each channel makes 24 and still
      // passes, 25 counts as differing.
      if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 24) ++differing;
    }
  }
  // For 200 x 100 pixels, 99 differing ones pass (19800 < 20000) and 100 do not. Two empty
  // pictures never agree, as 0 < 0 is false.
  return differing * 200 < a.width() * a.height();  // under half a per cent
}

QQuickItem* firstInside(QQuickItem* item, const std::function<bool(const QQuickItem*)>& wanted) {
  // Taking from the front and appending at the back goes level by level, so a near item wins over
  // a deeper one. The item itself is not offered to `wanted`, and opacity is not considered.
  QList<QQuickItem*> pending = item->childItems();
  while (!pending.isEmpty()) {
    QQuickItem* child = pending.takeFirst();
    if (!child->isVisible()) continue;
    if (wanted(child)) return child;
    pending.append(child->childItems());
  }
  return nullptr;
}

QQuickItem* childNamed(QQuickItem* item, const QString& name) {
  return firstInside(item, [&](const QQuickItem* child) { return child->objectName() == name; });
}

QString textIn(QQuickItem* item) {
  const auto hasText = [](const QQuickItem* child) { return !child->property("text").toString().isEmpty(); };
  QQuickItem* text = firstInside(item, hasText);
  return text ? text->property("text").toString() : QString();
}

void openFirstRowMenu(WindowSession& s) {
  QQuickItem* row = s.row(0);
  QVERIFY(row);
  QTest::mouseClick(&s.window(), Qt::RightButton, {},
                    row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
  QTRY_VERIFY(s.menuEntry(kPlayNextEntry) != nullptr);
}

void retitleFirstRow(WindowSession& s, const QString& title) {
  openFirstRowMenu(s);
  s.clickWhenStill(s.menuEntry(kEditEntry));
  QQuickItem* titleRow = waitForItem(s, "editTitleField");
  QVERIFY(titleRow);
  s.clickWhenStill(childNamed(titleRow, "editFieldClear"));
  s.type(title);
  clickOn(s, "editDoneButton");
}

namespace {
// Each variable the constructor sets must be listed here, or the destructor will not restore it.
constexpr const char* kDesktopFolders[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                           "XDG_DATA_DIRS"};
}  // namespace

DesktopWithoutMail::DesktopWithoutMail() {
  for (const char* name : kDesktopFolders) saved_.append({name, qgetenv(name)});
  QDir().mkpath(dir_.filePath("share"));
  QFile::link("/usr/share/mime", dir_.filePath("share/mime"));
  qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
  qputenv("XDG_CONFIG_DIRS", dir_.filePath("etc").toUtf8());
  qputenv("XDG_DATA_HOME", dir_.filePath("data").toUtf8());
  qputenv("XDG_DATA_DIRS", dir_.filePath("share").toUtf8());
}

DesktopWithoutMail::~DesktopWithoutMail() {
  // qgetenv gives a null array for an unset variable and an empty one for a variable set to
  // nothing, so each returns to its former state. This runs before dir_ is destroyed and its
  // folder removed.
  for (const auto& [name, value] : saved_) value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

LibraryFile::LibraryFile(const AppFolders& folders)
    : path_(folders.supportDir() + QStringLiteral("/db/library.sqlite")) {}

qint64 LibraryFile::playCount(const QString& title) const {
  // An unknown title or an absent file gives an invalid value, which reads as 0, the same as a
  // track never played.
  return scalar(QStringLiteral("SELECT playCount FROM Track WHERE title = '%1'").arg(title)).toLongLong();
}

QVariantList LibraryFile::column(const QString& sql) const {
  QVariantList values;
  sqlite3* db = nullptr;
  // Read-only mode never creates the file; if it cannot be opened, the list stays empty without a
  // warning.
  if (sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // Waits up to five seconds for a lock the program holds while writing.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
          case SQLITE_INTEGER:
            values.append(qint64(sqlite3_column_int64(statement, 0)));
            break;
          case SQLITE_FLOAT:
            values.append(sqlite3_column_double(statement, 0));
            break;
          case SQLITE_NULL:
            values.append(QVariant());
            break;
          default:
            // SQLite owns this text only until the next step, so it is copied into a QString.
            values.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        }
      }
    } else {
      qWarning("journey: the library file refused \"%s\": %s", qPrintable(sql), sqlite3_errmsg(db));
    }
    // Must come before the close, which refuses while a statement is open. A null statement, left
    // by a failed prepare, is accepted.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return values;
}

QVariant LibraryFile::scalar(const QString& sql) const {
  const QVariantList values = column(sql);
  // A NULL in the first row is also an invalid QVariant, so callers cannot tell it from no row.
  return values.isEmpty() ? QVariant() : values.first();
}

}  // namespace qlm::test
