#pragma once
// What the phone-link screen shows, worked out from the link's state and the request that opened
// the screen: the title, which content stands in the list, and every text and figure of its
// cards, already translated. The screen only lays these out.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

#include "features/import/phone_link/phone_link_state.h"
#include "shared/navigation/phone_link_opening.h"

namespace qlm {

/// The names of a received list as shown: the newest six, each on one line, and "+N" for the rest
/// ("" for none).
struct ShownNames {
  QStringList names;
  QString more;
  bool operator==(const ShownNames&) const = default;
};
ShownNames shownNames(const QStringList& newestFirst);

/// The failure texts that phone link and phone share both show.
QString noNetworkText();
QString failedText();

struct PhoneLinkView {
  Q_GADGET
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString content MEMBER content)
  Q_PROPERTY(QString outboxNote MEMBER outboxNote)
  Q_PROPERTY(bool phoneIsIphone MEMBER phoneIsIphone)
  Q_PROPERTY(QString connectedText MEMBER connectedText)
  Q_PROPERTY(bool canPickTracks MEMBER canPickTracks)
  Q_PROPERTY(QString sentText MEMBER sentText)
  Q_PROPERTY(bool showsSending MEMBER showsSending)
  Q_PROPERTY(double sendingProgress MEMBER sendingProgress)
  Q_PROPERTY(QString sendingLine MEMBER sendingLine)
  Q_PROPERTY(QString skippedText MEMBER skippedText)
  Q_PROPERTY(bool showsReceiving MEMBER showsReceiving)
  Q_PROPERTY(bool receivingNow MEMBER receivingNow)
  Q_PROPERTY(QString receivingHeading MEMBER receivingHeading)
  Q_PROPERTY(QString receivingName MEMBER receivingName)
  Q_PROPERTY(QStringList receivedNames MEMBER receivedNames)
  Q_PROPERTY(QString receivedMore MEMBER receivedMore)
  Q_PROPERTY(bool showsInLibrary MEMBER showsInLibrary)
  Q_PROPERTY(QString failureText MEMBER failureText)

 public:
  QString title;
  /// "waiting" (also while the link starts), "connected" or "failed".
  QString content = QStringLiteral("waiting");
  QString outboxNote;  ///< the tracks queued for a phone that has not connected; "" for none
  bool phoneIsIphone = false;
  QString connectedText;
  bool canPickTracks = true;  ///< "Send to Phone" works while no queued batch is unfinished
  QString sentText;           ///< "" while nothing was sent
  bool showsSending = false;
  double sendingProgress = -1;  ///< 0 to 1, or -1 for a bar that runs without a value
  QString sendingLine;
  QString skippedText;
  bool showsReceiving = false;
  bool receivingNow = false;
  QString receivingHeading;
  QString receivingName;
  QStringList receivedNames;
  QString receivedMore;
  bool showsInLibrary = false;
  QString failureText;

  bool operator==(const PhoneLinkView&) const = default;
};

/// The screen's title: the phone's name for a phone tile, else "Transfer tracks".
QString phoneLinkTitle(std::optional<SharePeer> peer);
PhoneLinkView phoneLinkViewOf(const PhoneLinkState& state, std::optional<SharePeer> peer);

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::PhoneLinkView)
