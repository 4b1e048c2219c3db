/*
 * Defines the categories that the header declares and derives the area word from a category's
 * registered name, so the two cannot drift apart.
 */
#include "core/utils/log_categories.h"

namespace qlm {

// A category without a third argument starts with every level enabled; QtInfoMsg makes lcFrames
// start with its debug lines off, until a logging rule turns them on.
Q_LOGGING_CATEGORY(lcAnalytics, "qlm.analytics")
Q_LOGGING_CATEGORY(lcAudio, "qlm.audio")
Q_LOGGING_CATEGORY(lcBackup, "qlm.backup")
Q_LOGGING_CATEGORY(lcCloud, "qlm.cloud")
Q_LOGGING_CATEGORY(lcDb, "qlm.db")
Q_LOGGING_CATEGORY(lcFrames, "qlm.frames", QtInfoMsg)
Q_LOGGING_CATEGORY(lcImport, "qlm.import")
Q_LOGGING_CATEGORY(lcL10n, "qlm.l10n")
Q_LOGGING_CATEGORY(lcLibrary, "qlm.library")
Q_LOGGING_CATEGORY(lcLyrics, "qlm.lyrics")
Q_LOGGING_CATEGORY(lcMpris, "qlm.mpris")
Q_LOGGING_CATEGORY(lcNet, "qlm.net")
Q_LOGGING_CATEGORY(lcOnboarding, "qlm.onboarding")
Q_LOGGING_CATEGORY(lcOpenFiles, "qlm.open_files")
Q_LOGGING_CATEGORY(lcPhone, "qlm.phone")
Q_LOGGING_CATEGORY(lcPlayback, "qlm.playback")
Q_LOGGING_CATEGORY(lcPlayer, "qlm.player")
Q_LOGGING_CATEGORY(lcPlaylists, "qlm.playlists")
Q_LOGGING_CATEGORY(lcPrefs, "qlm.prefs")
Q_LOGGING_CATEGORY(lcQueue, "qlm.queue")
Q_LOGGING_CATEGORY(lcQuit, "qlm.quit")
Q_LOGGING_CATEGORY(lcSettings, "qlm.settings")
Q_LOGGING_CATEGORY(lcShell, "qlm.shell")
Q_LOGGING_CATEGORY(lcStartup, "qlm.startup")
Q_LOGGING_CATEGORY(lcStorage, "qlm.storage")
Q_LOGGING_CATEGORY(lcTheme, "qlm.theme")
Q_LOGGING_CATEGORY(lcTray, "qlm.tray")
Q_LOGGING_CATEGORY(lcWindow, "qlm.window")

QString areaOf(LogCategory category) {
  QString name = QString::fromLatin1(category().categoryName());
  // Removes exactly the four characters of the prefix: "qlm.open_files" gives "open_files". A name
  // without the prefix comes back whole.
  if (name.startsWith(QLatin1String("qlm."))) name.remove(0, 4);
  return name;
}

}  // namespace qlm
