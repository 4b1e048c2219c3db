#pragma once
// What the phone-share screen shows of a run, worked out from the run's state: which card stands
// under the form's place, and every text and figure of the cards, already translated.

#include <QMetaType>
#include <QString>
#include <QStringList>

#include "features/import/phone_share/phone_share_state.h"

namespace qlm {

struct PhoneShareView {
  Q_GADGET
  Q_PROPERTY(QString content MEMBER content)
  Q_PROPERTY(QString waitingLine MEMBER waitingLine)
  Q_PROPERTY(QString peerText MEMBER peerText)
  Q_PROPERTY(QString transferTitle MEMBER transferTitle)
  Q_PROPERTY(double progress MEMBER progress)
  Q_PROPERTY(QString progressLine MEMBER progressLine)
  Q_PROPERTY(QStringList receivedNames MEMBER receivedNames)
  Q_PROPERTY(QString receivedMore MEMBER receivedMore)
  Q_PROPERTY(bool resultComplete MEMBER resultComplete)
  Q_PROPERTY(QString resultTitle MEMBER resultTitle)
  Q_PROPERTY(QString resultCount MEMBER resultCount)
  Q_PROPERTY(QString skippedText MEMBER skippedText)
  Q_PROPERTY(bool showsInLibrary MEMBER showsInLibrary)
  Q_PROPERTY(QString failureText MEMBER failureText)

 public:
  /// "form" (no run), "waiting", "transferring", "result" (done or interrupted) or "failed".
  QString content = QStringLiteral("form");
  QString waitingLine;  ///< the iPhone's instruction beside its QR code
  QString peerText;     ///< the phone's address once the run knows it; "" before
  QString transferTitle;
  double progress = -1;  ///< sent / total while sending, else -1: a bar without a value
  QString progressLine;
  QStringList receivedNames;
  QString receivedMore;
  bool resultComplete = false;
  QString resultTitle;
  QString resultCount;
  QString skippedText;
  bool showsInLibrary = false;
  QString failureText;

  bool operator==(const PhoneShareView&) const = default;
};

PhoneShareView phoneShareViewOf(const PhoneShareState& state);

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::PhoneShareView)
