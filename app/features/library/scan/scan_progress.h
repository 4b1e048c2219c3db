#pragma once
// The import's progress, shown by the scan progress row of the tracks screen and by the import
// screen. An immutable value: the scan service replaces it whole.

#include <QMetaType>
#include <QString>

namespace qlm {

struct ScanProgress {
  Q_GADGET
  Q_PROPERTY(bool scanning MEMBER scanning)
  Q_PROPERTY(bool cancelling MEMBER cancelling)
  Q_PROPERTY(bool waitingForLibrary MEMBER waitingForLibrary)
  Q_PROPERTY(int processed MEMBER processed)
  Q_PROPERTY(int total MEMBER total)
  Q_PROPERTY(int added MEMBER added)
  Q_PROPERTY(int updated MEMBER updated)
  Q_PROPERTY(QString currentPath MEMBER currentPath)

 public:
  bool scanning = false;
  bool cancelling = false;         ///< the user asked the running scan to stop
  bool waitingForLibrary = false;  ///< another program holds the library; the scan goes on once it is free
  int processed = 0;               ///< accepted files handled so far, by whole batches
  int total = 0;                   ///< accepted files found for this scan
  int added = 0;                   ///< new tracks written
  int updated = 0;                 ///< existing tracks relinked to their stored copy
  QString currentPath = {};        ///< source path of the last file of the last finished batch

  bool operator==(const ScanProgress&) const = default;
};

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::ScanProgress)
