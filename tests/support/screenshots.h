#pragma once
// Pictures of the screens that a main-window test passes through, for people to look at. Off
// unless QLM_SCREENSHOT_DIR names a folder; QLM_SCREENSHOT_THEME ("dark", "light") and
// QLM_SCREENSHOT_LANGUAGE ("en", "ar", ...) choose the looks (scripts/shell-screenshots).

#include <QQuickWindow>

#include "core/storage/app_folders.h"

namespace qlm::test {

/// Stores the chosen theme and language as the program's preferences before its first start.
void prepareScreenshotLooks(const AppFolders& folders);

/// Saves the window as <screen>-<theme>-<language>.png, after fades and scrolls have settled.
void shoot(QQuickWindow& window, const QString& screen);

}  // namespace qlm::test
