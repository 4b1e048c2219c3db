#pragma once
// The rules of the version picker: the LRCLIB versions that could fit the current track, loaded
// when the sheet opens and none are loaded yet, and the one the user picks stored as the track's
// lyrics (the sheet then closes; a failed store only ends the busy state, the panel tells why).
//
// UI thread. Created by QML with the sheet, or by C++ (tests) with a container.

#include <QtQml/qqmlregistration.h>
#include <QVariantList>

#include "features/lyrics/lyrics_sheet_session.h"

namespace qlm {

class LyricsVersionSession : public LyricsSheetSession {
  Q_OBJECT
  QML_ELEMENT
  /// The versions are known (a failed load gives an empty list).
  Q_PROPERTY(bool loaded READ loaded NOTIFY recordsChanged)
  Q_PROPERTY(QVariantList records READ records NOTIFY recordsChanged)
  /// "Your file: 3:30".
  Q_PROPERTY(QString fileLength READ fileLength NOTIFY recordsChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  explicit LyricsVersionSession(QObject* parent = nullptr) : LyricsSheetSession(parent) {}
  explicit LyricsVersionSession(ProviderContainer& c, QObject* parent = nullptr)
      : LyricsSheetSession(c, parent) {}

  bool loaded() const;
  QVariantList records() const;
  QString fileLength() const;
  bool busy() const { return busy_; }

  Q_INVOKABLE void use(int row);
  Task<> usingNow(int row);

 signals:
  void recordsChanged();
  void busyChanged();

 protected:
  void started() override;

 private:
  void setBusy(bool busy);

  bool busy_ = false;
};

}  // namespace qlm
