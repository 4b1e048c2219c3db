#pragma once
// A list of library tracks that a track list page shows and follows: all tracks, the favourites,
// one album, artist or genre. It gives a new list instance after every change that lists show;
// it is loading until its first list arrives.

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

 signals:
  void changed();
};

}  // namespace qlm
