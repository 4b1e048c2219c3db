#pragma once
// A phone-link host for server tests: a library of given tracks, an outbox, and a record of every
// call the server makes.

#include <QHash>
#include <QStringList>

#include "features/import/phone_link/phone_link_host.h"

namespace qlm::test {

class FakeLinkHost : public PhoneLinkHost {
 public:
  QList<LinkTrack> tracks;
  QHash<QString, QString> covers;  // track id -> image file
  std::optional<LinkBatch> batch;
  QStringList calls;  // "connected Pixel android", "sending id", "sent id ok", ...
  QList<ReceivedSong> songs;
  QList<std::tuple<QString, qint64, qint64>> doneReports;

  QList<LinkTrack> library() override { return tracks; }
  std::optional<LinkTrack> track(const QString& id) override;
  std::optional<QString> artwork(const QString& id) override;
  std::optional<LinkBatch> outbox() override { return batch; }
  void outboxDone(const QString& batchId, qint64 received, qint64 skipped) override {
    doneReports.append({batchId, received, skipped});
  }
  void phoneConnected(const LinkPhone& phone) override {
    calls << "connected " + phone.name + " " + phone.platform;
  }
  void phoneLeft() override { calls << "left"; }
  void sending(const LinkTrack& track) override { calls << "sending " + track.id; }
  void sendingEnded(const LinkTrack& track, bool success) override {
    calls << "sent " + track.id + (success ? " ok" : " failed");
  }
  void receiving(const QString& name) override { calls << "receiving " + name; }
  qlm::Task<void> received(ReceivedSong song) override {
    calls << "received " + song.path.section('/', -1);
    songs << song;
    co_return;
  }
  void receivingEnded() override { calls << "receiving ended"; }
};

}  // namespace qlm::test
