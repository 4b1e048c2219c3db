/*
 * Starts the server while the rig is built and stops it when the rig goes, waiting for both, so a
 * test body works with a started server.
 */
#include "link_rig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/run_task.h"

namespace qlm::test {

LinkTrack track(const QString& id, const QString& title, const QString& path, qint64 size) {
  LinkTrack t;
  t.id = id;
  t.title = title;
  t.artist = QStringLiteral("Artist");
  t.album = QStringLiteral("Album");
  t.durationMs = 1234;
  t.size = size;
  t.path = path;
  return t;
}

LinkRig::LinkRig(PhoneLinkServerSettings settings, Clock* clock) {
  log.replace(std::make_shared<TransferLog>(dir.filePath("logs/phone-link.log")));
  server = std::make_unique<PhoneLinkServer>(
      kKey, QStringLiteral("B\u00fcro PC"), inbox(), host,
      [this](const QString& name, qint64 length) {
        return knownSongs.contains(name + ":" + QString::number(length));
      },
      log, clock ? *clock : systemClock, settings);
  runTask(server->start());
}

// Runs before the members are destroyed, so host, log and folder still exist while the server
// stops.
LinkRig::~LinkRig() { runTask(server->stop()); }

QStringList LinkRig::inboxFiles() const {
  // Hidden files are listed too, so a leftover under a dot name would fail a test.
  return QDir(inbox()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString LinkRig::logText() const { return QString::fromUtf8(fileBytes(dir.filePath("logs/phone-link.log"))); }

LinkPhonePeer LinkRig::connectedPhone() {
  LinkPhonePeer p = phone();
  if (p.hello().status != 200) qWarning("the phone's hello failed");
  return p;
}

QString LinkRig::song(const QString& name, const QByteArray& bytes) {
  return writeBytes(dir.filePath("phone/" + name), bytes);
}

}  // namespace qlm::test
