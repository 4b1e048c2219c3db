/*
 * Backs the main window's shell: the selected tab, the sidebar, the lyrics panel, the closing of
 * overlays and file drops. It holds no state of its own; each call reads or writes cells and
 * preferences in the provider container, so other users of those providers see the same values.
 * Changes come back through the connections made in the constructor, which turn them into this
 * object's signals for QML.
 */
#include "features/home/shell_state.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QWindow>

#include "core/di/qml_container.h"
#include "core/lyrics/lyrics_prefs.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "features/home/open_tab.h"
#include "features/import/import_service.h"
#include "shared/notices/notice_service.h"

namespace qlm {

namespace {

struct SidebarEntry {
  AppSection section;
  const char* icon;
};

// The order counts twice: sidebarEntries() lists the rows in it, and openEntry() takes its number
// as a position here.
constexpr SidebarEntry kSidebar[] = {
    {AppSection::tracks, "tab_tracks"},     {AppSection::playlists, "tab_playlists"},
    {AppSection::albums, "tab_albums"},     {AppSection::importSrc, "tab_import"},
    {AppSection::settings, "tab_settings"},
};

}  // namespace

ShellState::ShellState(ProviderContainer& c, QObject* parent) : QObject(parent), c_(c) {
  // Setters here emit nothing themselves; the cell's own signal also covers a section changed from
  // elsewhere.
  connect(section(), &StateCellBase::changed, this, &ShellState::selectedTabChanged);
  connect(&c_.read(lyricsPanelVisibleProvider), &BoolPref::valueChanged, this,
          &ShellState::lyricsPanelVisibleChanged);
}

bool ShellState::lyricsPanelVisible() const { return c_.read(lyricsPanelVisibleProvider).value(); }

void ShellState::toggleLyricsPanel() {
  BoolPref& visible = c_.read(lyricsPanelVisibleProvider);
  visible.set(!visible.value());
}

ShellState* ShellState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, shellStateProvider);
}

int ShellState::selectedTab() const {
  // The selected section is mapped to a tab first, so the result may be another section's number
  // than the one stored.
  return static_cast<int>(appSectionTab(c_.read(selectedSectionProvider).get()));
}

QVariantList ShellState::sidebarEntries() const {
  QVariantList entries;
  for (const auto& e : kSidebar) {
    // The section travels as an int, the same form openTab() takes back from QML.
    entries.append(QVariantMap{{"section", static_cast<int>(e.section)},
                               {"label", appSectionEnglishLabel(e.section)},
                               {"icon", QStringLiteral("qrc:/Quilmera/assets/icons/%1.png").arg(e.icon)}});
  }
  return entries;
}

void ShellState::openTab(int section) { qlm::openTab(c_, static_cast<AppSection>(section)); }

void ShellState::openEntry(int number) {
  // Numbers count from 1: 1 opens tracks and 5 opens settings, while 0 or 6 does nothing.
  if (number >= 1 && number <= int(std::size(kSidebar))) qlm::openTab(c_, kSidebar[number - 1].section);
}

// Closes one layer per call, the equalizer before the now-playing view and full screen last. With
// all three active it takes three calls, and a fourth returns false, which tells the caller that
// nothing was left to close.
bool ShellState::closeTopmost(QWindow* window) {
  if (c_.read(equalizerVisibleProvider).get()) {
    c_.read(equalizerVisibleProvider).set(false);
    return true;
  }
  if (c_.read(nowPlayingVisibleProvider).get()) {
    c_.read(nowPlayingVisibleProvider).set(false);
    return true;
  }
  if (window && window->visibility() == QWindow::FullScreen) {
    window->showNormal();
    return true;
  }
  return false;
}

bool ShellState::isTyping(QQuickItem* focused) const {
  // Focus may sit on a child of the text field, so the search climbs the parents to the nearest
  // text input or editor. A read-only one answers false at once, without looking further up.
  for (const QQuickItem* item = focused; item; item = item->parentItem()) {
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
      return !item->property("readOnly").toBool();
    }
  }
  return false;
}

void ShellState::dragEntered() { c_.read(dropHoverProvider).set(true); }

void ShellState::dragLeft() { c_.read(dropHoverProvider).set(false); }

void ShellState::dropped(const QList<QUrl>& urls) {
  // The hover flag is reset first because a drop may carry no local file and start no import.
  c_.read(dropHoverProvider).set(false);
  QStringList paths;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  if (!paths.isEmpty())
    runInBackground(c_.read(importServiceProvider).importDropped(paths), lcImport,
                    QStringLiteral("import dropped files"), &c_.read(noticeServiceProvider));
}

}  // namespace qlm
