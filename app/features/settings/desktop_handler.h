#pragma once
// Which program the desktop opens for a kind of address ("x-scheme-handler/mailto"), found the way
// xdg-open finds it but without starting a process: the mimeapps.list files of the user, the
// system and the desktop in use name a default or add and remove associations, and the installed
// desktop files declare what they open (freedesktop.org's "Association between MIME types and
// applications" and "Desktop Entry" rules). Plain file reads, a few milliseconds: run it on a
// worker.

#include <QString>
#include <QStringList>

namespace qlm {

/// Where the desktop keeps its associations, each list most important first.
struct DesktopPlaces {
  QStringList configDirs;  ///< $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
  QStringList dataDirs;    ///< $XDG_DATA_HOME, then $XDG_DATA_DIRS
  QStringList desktops;    ///< the names of $XDG_CURRENT_DESKTOP, lower-cased
};

/// The places of this process's environment, with the documented defaults for unset variables.
DesktopPlaces desktopPlacesFromEnvironment();

/// The desktop file id ("thunderbird.desktop") of the program that opens `mimeType`: the first
/// installed default, else the first added association, else the first installed program that
/// declares the type; associations removed by a more important list do not count, nor do hidden
/// desktop files. Empty when no program opens it.
QString desktopHandlerFor(const DesktopPlaces& places, const QString& mimeType);

}  // namespace qlm
