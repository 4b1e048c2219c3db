#pragma once
// What the phone-link screen shows, as one immutable value that the controller replaces whole:
// the phase of the link, its invitation, the connected phone, the batch queued for the phone and
// what moves in each direction.

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

namespace link_enums {
Q_NAMESPACE
/// `waiting` also while the link starts; `failed` when starting it failed.
enum class LinkPhase { idle, waiting, connected, failed };
Q_ENUM_NS(LinkPhase)
enum class LinkProblem { noNetwork, failed };
Q_ENUM_NS(LinkProblem)
}  // namespace link_enums
using link_enums::LinkPhase;
using link_enums::LinkProblem;

/// The tracks queued for the phone.
struct OutboxState {
  QString batchId;
  QStringList trackIds;   ///< in queuing order
  QSet<QString> served;   ///< downloaded completely by the phone
  bool finished = false;  ///< the phone reported the batch done
  qint64 received = 0;
  qint64 skipped = 0;
  bool operator==(const OutboxState&) const = default;
};

struct PhoneLinkState {
  Q_GADGET
  Q_PROPERTY(qlm::link_enums::LinkPhase phase MEMBER phase)
  Q_PROPERTY(QString qrText READ qrTextOrEmpty)
  Q_PROPERTY(QString phoneName MEMBER phoneName)
  Q_PROPERTY(QString phonePlatform MEMBER phonePlatform)
  Q_PROPERTY(bool hasOpenOutbox READ hasOpenOutbox)
  Q_PROPERTY(bool outboxFinished READ outboxFinished)
  Q_PROPERTY(int outboxCount READ outboxCount)
  Q_PROPERTY(int servedCount READ servedCount)
  Q_PROPERTY(int skippedCount READ skippedCount)
  Q_PROPERTY(int sentCount MEMBER sentCount)
  Q_PROPERTY(QStringList received MEMBER received)
  Q_PROPERTY(bool importing MEMBER importing)
  Q_PROPERTY(QString moving READ movingOrEmpty)
  Q_PROPERTY(bool movingToPhone MEMBER movingToPhone)
  Q_PROPERTY(int problem READ problemOrNone)

 public:
  LinkPhase phase = LinkPhase::idle;
  std::optional<QString> qrText;
  QString phoneName;
  QString phonePlatform;
  std::optional<OutboxState> outbox;
  int sentCount = 0;     ///< complete downloads that did not serve an unfinished outbox
  QStringList received;  ///< names of the saved uploads, newest first
  bool importing = false;
  std::optional<QString> moving;  ///< the file being received or the title being sent
  bool movingToPhone = false;
  std::optional<LinkProblem> problem;

  /// The state of no link; `starting` is the same while a link starts.
  static PhoneLinkState idleState() { return {}; }
  static PhoneLinkState starting();

  bool operator==(const PhoneLinkState&) const = default;

  QString qrTextOrEmpty() const { return qrText.value_or(QString()); }
  bool hasOpenOutbox() const { return outbox && !outbox->finished; }
  bool outboxFinished() const { return outbox && outbox->finished; }
  int outboxCount() const { return outbox ? static_cast<int>(outbox->trackIds.size()) : 0; }
  int servedCount() const { return outbox ? static_cast<int>(outbox->served.size()) : 0; }
  int skippedCount() const { return outbox ? static_cast<int>(outbox->skipped) : 0; }
  QString movingOrEmpty() const { return moving.value_or(QString()); }
  int problemOrNone() const { return problem ? static_cast<int>(*problem) : -1; }
};

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::PhoneLinkState)
