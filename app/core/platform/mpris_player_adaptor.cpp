#include "core/platform/mpris_player_adaptor.h"

#include "core/platform/smtc_service.h"

namespace qlm {

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* exported, SmtcService& service)
    : QDBusAbstractAdaptor(exported), service_(service) {
  connect(&service, &SmtcService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return service_.playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_.metadata(); }
qlonglong MprisPlayerAdaptor::position() const { return service_.positionUs(); }
bool MprisPlayerAdaptor::canSeek() const { return service_.canSeek(); }

void MprisPlayerAdaptor::Play() { service_.play(); }
void MprisPlayerAdaptor::Pause() { service_.pause(); }
void MprisPlayerAdaptor::PlayPause() { service_.playPause(); }
void MprisPlayerAdaptor::Stop() { service_.stop(); }
void MprisPlayerAdaptor::Next() { service_.next(); }
void MprisPlayerAdaptor::Previous() { service_.previous(); }
void MprisPlayerAdaptor::Seek(qlonglong offset) { service_.seekBy(offset); }
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  service_.setPosition(trackId.path(), position);
}

}  // namespace qlm
