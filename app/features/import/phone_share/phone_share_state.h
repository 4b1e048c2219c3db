#pragma once
// What the phone-share screen shows of the current exchange, as one immutable value that the
// controller replaces whole.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

#include "shared/navigation/phone_link_opening.h"  // SharePeer

namespace qlm {

namespace share_enums {
Q_NAMESPACE
/// `send`: tracks go from this computer to the phone.
enum class ShareDirection { send, receive };
Q_ENUM_NS(ShareDirection)
enum class SharePhase { idle, waiting, transferring, done, interrupted, failed };
Q_ENUM_NS(SharePhase)
/// Why a run failed.
enum class ShareProblem { noNetwork, notReached, portBusy, failed };
Q_ENUM_NS(ShareProblem)
}  // namespace share_enums
using share_enums::ShareDirection;
using share_enums::SharePhase;
using share_enums::ShareProblem;

struct PhoneShareState {
  Q_GADGET
  Q_PROPERTY(bool iphone READ isIphone)
  Q_PROPERTY(qlm::share_enums::ShareDirection direction MEMBER direction)
  Q_PROPERTY(qlm::share_enums::SharePhase phase MEMBER phase)
  Q_PROPERTY(QString qrText READ qrTextOrEmpty)
  Q_PROPERTY(QString peerAddress READ peerAddressOrEmpty)
  Q_PROPERTY(int total MEMBER total)
  Q_PROPERTY(int sent MEMBER sent)
  Q_PROPERTY(int skipped MEMBER skipped)
  Q_PROPERTY(QStringList received MEMBER received)
  Q_PROPERTY(int problem READ problemOrNone)

 public:
  SharePeer peer = SharePeer::android;
  ShareDirection direction = ShareDirection::send;
  SharePhase phase = SharePhase::idle;
  std::optional<QString> qrText;  ///< the iPhone's QR text while its run waits
  /// The phone this run exchanges with, once it is known, so the user can see who it is.
  std::optional<QString> peerAddress;
  int total = 0;         ///< tracks a sending run sends
  int sent = 0;          ///< of them sent so far
  int skipped = 0;       ///< tracks of the selection an iPhone cannot take
  QStringList received;  ///< audio files received in this run, newest first
  std::optional<ShareProblem> problem;

  bool operator==(const PhoneShareState&) const = default;

  bool isIphone() const { return peer == SharePeer::iphone; }
  QString qrTextOrEmpty() const { return qrText.value_or(QString()); }
  QString peerAddressOrEmpty() const { return peerAddress.value_or(QString()); }
  int problemOrNone() const { return problem ? static_cast<int>(*problem) : -1; }
};

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::PhoneShareState)
