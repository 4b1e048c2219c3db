/*
 * Passes each property read, property write and call from the bus straight to SmtcService and
 * keeps no state of its own. Checks and limits, such as clamping a rate or ignoring a stale track
 * id, are the service's work, so values arrive there as the client sent them. In the other
 * direction only Seeked leaves through here; property changes are announced by the service itself.
 */
#include "core/platform/mpris_player_adaptor.h"

#include "core/platform/smtc_service.h"

namespace qlm {

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* exported, SmtcService& service)
    : QDBusAbstractAdaptor(exported), service_(service) {
  // Signal to signal: when the service reports a jump, Qt sends the adaptor's Seeked out on the
  // bus for the exported object.
  connect(&service, &SmtcService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return service_.playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_.metadata(); }
qlonglong MprisPlayerAdaptor::position() const { return service_.positionUs(); }
bool MprisPlayerAdaptor::canSeek() const { return service_.canSeek(); }
double MprisPlayerAdaptor::rate() const { return service_.rate(); }
void MprisPlayerAdaptor::setRate(double rate) { service_.setRate(rate); }
// The limits are constants of the service's class, the same ones that setRate clamps to.
double MprisPlayerAdaptor::minimumRate() const { return SmtcService::kMinimumRate; }
double MprisPlayerAdaptor::maximumRate() const { return SmtcService::kMaximumRate; }
double MprisPlayerAdaptor::volume() const { return service_.volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { service_.setVolume(volume); }
bool MprisPlayerAdaptor::shuffle() const { return service_.shuffle(); }
void MprisPlayerAdaptor::setShuffle(bool on) { service_.setShuffle(on); }
QString MprisPlayerAdaptor::loopStatus() const { return service_.loopStatus(); }
void MprisPlayerAdaptor::setLoopStatus(const QString& status) { service_.setLoopStatus(status); }

void MprisPlayerAdaptor::Play() { service_.play(); }
void MprisPlayerAdaptor::Pause() { service_.pause(); }
void MprisPlayerAdaptor::PlayPause() { service_.playPause(); }
void MprisPlayerAdaptor::Stop() { service_.stop(); }
void MprisPlayerAdaptor::Next() { service_.next(); }
void MprisPlayerAdaptor::Previous() { service_.previous(); }
// Relative to the current position, in microseconds; a negative offset goes back.
void MprisPlayerAdaptor::Seek(qlonglong offset) { service_.seekBy(offset); }
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  // An absolute position; the track path goes along so that the service can drop a request meant
  // for another track.
  service_.setPosition(trackId.path(), position);
}

}  // namespace qlm
