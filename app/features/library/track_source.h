#pragma once
// A list of library tracks that a track list page shows and follows: all tracks, the favourites,
// one album, artist or genre. It gives a new list instance after every change that lists show, or,
// where only some tracks changed and each kept its place (a listen), tells those tracks alone; it
// is loading until its first list arrives.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "features/library/track_sorting.h"

namespace qlm {

class TrackSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Track sources come from the library")
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)

 public:
  using QObject::QObject;

  virtual bool loading() const = 0;
  /// The failure text when the list could not be read, else empty.
  virtual QString error() const = 0;
  /// The current list: a new instance after every change.
  virtual const TrackList& tracks() const = 0;
  int count() const { return int(tracks().size()); }
  /// A watcher that could not take `tracksUpdated` asks for the whole list: `changed` follows.
  virtual void giveWholeList() { emit changed(); }

 signals:
  void changed();
  /// The list holds the same tracks at the same places, and `updated` (each by its id) now reads
  /// as given; tracks() already shows them. Told instead of `changed`, so that a watcher that can
  /// take the few tracks need not read the whole list again.
  void tracksUpdated(const qlm::TrackList& updated);
};

}  // namespace qlm
