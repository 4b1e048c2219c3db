#pragma once
// The names of the library's song files (lower-cased, without extension), by which the cloud
// browser marks a drive's file as already in the library. Empty while the track list loads; read
// again, when asked for, after the list changed. UI thread only.

#include <QObject>
#include <QSet>
#include <memory>

namespace qlm {

class LibraryTracks;

class CloudLibraryNames : public QObject {
  Q_OBJECT

 public:
  explicit CloudLibraryNames(std::shared_ptr<LibraryTracks> tracks);

  const QSet<QString>& names() const;

 signals:
  void changed();

 private:
  std::shared_ptr<LibraryTracks> tracks_;
  mutable QSet<QString> names_;
  mutable bool stale_ = true;
};

}  // namespace qlm
