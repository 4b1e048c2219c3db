/*
 * Finds which installed desktop file opens a MIME type by reading key files directly.
 * desktopHandlerFor scans the data folders for installed programs, then walks the association
 * lists from most to least important, returning at the first installed default and gathering added
 * and removed associations on the way. The added ones count only when no list names an installed
 * default, and the types that programs declare come last. Nothing is cached, so each call reads
 * the files anew.
 */
#include "features/settings/desktop_handler.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

namespace qlm {

namespace {

using Groups = QHash<QString, QHash<QString, QString>>;

// The groups of a desktop-entry style file: "[Group]" lines, then "key=value" lines.
Groups readKeyFile(const QString& path) {
  Groups groups;
  QFile file(path);
  // A file that cannot be opened gives no groups, so callers can try each possible list without
  // checking first that it exists.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return groups;
  QTextStream in(&file);
  QString group;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      group = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // Only the first "=" splits, so "a=b=c" gives the key "a" and the value "b=c". Lines with no
    // key or before the first group are dropped, and a repeated key keeps its last value.
    if (equals > 0 && !group.isEmpty())
      groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  return groups;
}

// Skipping empty parts matters because these lists usually end in a semicolon:
// "a.desktop;b.desktop;" gives two ids, not three.
QStringList listValue(const QString& value) { return value.split(u';', Qt::SkipEmptyParts); }

QStringList pathsFromEnvironment(const char* name, const QString& fallback) {
  QStringList dirs;
  for (const QString& dir : qEnvironmentVariable(name, fallback).split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) dirs.append(dir);
  return dirs;
}

QString homeDir(const char* name, const QString& belowHome) {
  const QString dir = qEnvironmentVariable(name);
  // An unset variable reads as an empty string, which is not an absolute path, so unset and
  // relative values both fall back to the folder below home.
  return QDir::isAbsolutePath(dir) ? dir : QDir::homePath() + belowHome;
}

// The mimeapps.list files, most important first: each folder's desktop-specific lists before
// its own.
QStringList associationLists(const DesktopPlaces& places) {
  QStringList folders = places.configDirs;
  for (const QString& data : places.dataDirs) folders.append(data + QStringLiteral("/applications"));
  QStringList lists;
  // With the desktop "gnome", the folder "/etc/xdg" gives "/etc/xdg/gnome-mimeapps.list" and then
  // "/etc/xdg/mimeapps.list".
  for (const QString& folder : folders) {
    for (const QString& desktop : places.desktops)
      lists.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
    lists.append(folder + QStringLiteral("/mimeapps.list"));
  }
  return lists;
}

struct Installed {
  QString id;
  QStringList types;
};

// The installed desktop files by id, the more important folder's file winning; a file in a
// subfolder has the subfolder's name and a dash before its own ("kde4-kmail.desktop").
QList<Installed> installedPrograms(const QStringList& dataDirs, QSet<QString>& ids) {
  QList<Installed> programs;
  QSet<QString> seen;
  for (const QString& data : dataDirs) {
    const QDir applications(data + QStringLiteral("/applications"));
    QDirIterator it(applications.path(), {QStringLiteral("*.desktop")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString id = applications.relativeFilePath(path).replace(u'/', u'-');
      if (seen.contains(id)) continue;
      // The id is marked before the file is read, so a hidden entry in the user's folder also
      // masks the system's file of the same id.
      seen.insert(id);
      const QHash<QString, QString> entry = readKeyFile(path).value(QStringLiteral("Desktop Entry"));
      if (entry.isEmpty() || entry.value(QStringLiteral("Hidden")) == QStringLiteral("true")) continue;
      ids.insert(id);
      programs.append({id, listValue(entry.value(QStringLiteral("MimeType")))});
    }
  }
  return programs;
}

}  // namespace

DesktopPlaces desktopPlacesFromEnvironment() {
  DesktopPlaces places;
  places.configDirs = QStringList{homeDir("XDG_CONFIG_HOME", QStringLiteral("/.config"))} +
                      pathsFromEnvironment("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
  places.dataDirs = QStringList{homeDir("XDG_DATA_HOME", QStringLiteral("/.local/share"))} +
                    pathsFromEnvironment("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
  for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
    places.desktops.append(desktop.toLower());
  return places;
}

QString desktopHandlerFor(const DesktopPlaces& places, const QString& mimeType) {
  QSet<QString> installed;
  const QList<Installed> programs = installedPrograms(places.dataDirs, installed);

  QStringList added;
  QSet<QString> removed;
  for (const QString& list : associationLists(places)) {
    const Groups groups = readKeyFile(list);
    for (const QString& id : listValue(groups.value(QStringLiteral("Default Applications")).value(mimeType)))
      if (installed.contains(id)) return id;
    // A list's removals hold for the less important lists only.
    for (const QString& id : listValue(groups.value(QStringLiteral("Added Associations")).value(mimeType)))
      if (!removed.contains(id)) added.append(id);
    for (const QString& id : listValue(groups.value(QStringLiteral("Removed Associations")).value(mimeType)))
      removed.insert(id);
  }
  // Added ids were gathered without asking whether they are installed, so that is checked here, in
  // order of importance.
  for (const QString& id : added)
    if (installed.contains(id)) return id;
  // By now `removed` holds the removals of every list, and all of them apply to declared types.
  for (const Installed& program : programs)
    if (program.types.contains(mimeType) && !removed.contains(program.id)) return program.id;
  return {};
}

}  // namespace qlm
