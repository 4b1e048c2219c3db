/*
 * Declares what a media client sees of the player; Qt reads the interface from the class info,
 * properties, slots and signal below. Their names and types are therefore the wire format, and
 * renaming one changes what clients can call.
 */
#pragma once
// The MPRIS 2 player interface (org.mpris.MediaPlayer2.Player) of the media controls: state,
// metadata and position, rate, volume, shuffle and loop status, and the transport calls.
// Everything goes to SmtcService.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace qlm {

class SmtcService;

// The exported object is the parent and so owns the adaptor; the service is only referred to and
// must outlive it.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
  Q_PROPERTY(QVariantMap Metadata READ metadata)
  Q_PROPERTY(qlonglong Position READ position)
  Q_PROPERTY(bool CanGoNext READ canControl)
  Q_PROPERTY(bool CanGoPrevious READ canControl)
  Q_PROPERTY(bool CanPlay READ canControl)
  Q_PROPERTY(bool CanPause READ canControl)
  Q_PROPERTY(bool CanSeek READ canSeek)
  Q_PROPERTY(bool CanControl READ canControl)
  Q_PROPERTY(double Rate READ rate WRITE setRate)
  Q_PROPERTY(double MinimumRate READ minimumRate)
  Q_PROPERTY(double MaximumRate READ maximumRate)
  Q_PROPERTY(double Volume READ volume WRITE setVolume)
  Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
  Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)

 public:
  MprisPlayerAdaptor(QObject* exported, SmtcService& service);

  QString playbackStatus() const;
  QVariantMap metadata() const;
  // In microseconds. Clients work out the running position themselves from the rate and ask again
  // after Seeked.
  qlonglong position() const;
  // Asked apart from canControl because it changes: it is false while the engine knows no length.
  bool canSeek() const;
  // Fixed: next, previous, play and pause are offered even when the queue is empty.
  bool canControl() const { return true; }
  double rate() const;
  void setRate(double rate);
  double minimumRate() const;
  double maximumRate() const;
  double volume() const;
  void setVolume(double volume);
  bool shuffle() const;
  void setShuffle(bool on);
  QString loopStatus() const;
  void setLoopStatus(const QString& status);

 public slots:
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Next();
  void Previous();
  void Seek(qlonglong offset);
  void SetPosition(const QDBusObjectPath& trackId, qlonglong position);

 signals:
  // Sent for jumps only, not for the normal advance of playback.
  void Seeked(qlonglong position);

 private:
  SmtcService& service_;
};

}  // namespace qlm
