#pragma once
// One open edit-track sheet as the main window's EditTrackSheetLayer sees it: which track it
// edits, and how the sheet tells the code that opened it that it has gone.
// UI thread only; owned by EditTrackSheets, borrowed by QML.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace qlm {

class EditTrackRequest : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by the edit-track dialog")
  Q_PROPERTY(QString trackId READ trackId CONSTANT)

 public:
  explicit EditTrackRequest(QString trackId) : trackId_(std::move(trackId)) {}

  QString trackId() const { return trackId_; }
  bool isClosed() const { return closed_; }
  /// The sheet has closed (saved, cancelled or dismissed); later calls do nothing.
  Q_INVOKABLE void close();

 signals:
  void closed();

 private:
  QString trackId_;
  bool closed_ = false;
};

}  // namespace qlm
