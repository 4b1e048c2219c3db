/*
 * Turns the link's state into the texts and flags that the screen lays out. phoneLinkViewOf is a
 * pure mapping apart from the current language: it fills the title and the connection texts itself
 * and leaves the two directions to one helper each. Names that come from the phone or from files
 * pass through shownOnOneLine before they are shown.
 */
#include "features/import/phone_link/phone_link_view.h"

#include "core/l10n/tr.h"
#include "core/utils/one_line.h"

namespace qlm {

namespace {

constexpr int kShownNames = 6;

QString phoneLabel(const PhoneLinkState& state) {
  // The name is the phone's own, sent with its hello.
  if (QString name = shownOnOneLine(state.phoneName); !name.isEmpty()) return name;
  // The server lower-cases the platform at the hello, so an exact comparison is enough. Any other
  // value, also an empty one, reads as Android.
  return state.phonePlatform == QLatin1String("ios") ? QStringLiteral("iPhone") : QStringLiteral("Android");
}

QString contentOf(LinkPhase phase) {
  switch (phase) {
    case LinkPhase::connected:
      return QStringLiteral("connected");
    case LinkPhase::failed:
      return QStringLiteral("failed");
    // An idle link shows the same content as a waiting one.
    case LinkPhase::idle:
    case LinkPhase::waiting:
      break;
  }
  return QStringLiteral("waiting");
}

// Both kinds of download add up in the text: with a sentCount of 2 and 3 of 5 queued tracks
// served, it says 5 sent, while the line reads "3/5" and the progress is 0.6. An open outbox takes
// the line even while a title is moving.
void fillSending(const PhoneLinkState& state, PhoneLinkView& view) {
  const bool openOutbox = state.hasOpenOutbox();
  const bool sendingNow = state.moving && state.movingToPhone;
  const int sent = state.sentCount + state.servedCount();
  if (sent > 0) view.sentText = qlm::tr("%@ track(s) sent.", {sent});
  view.canPickTracks = !openOutbox;
  view.showsSending = openOutbox || sendingNow;
  if (openOutbox) {
    const int queued = state.outboxCount();
    // An empty batch would divide by zero, so the progress then keeps its default.
    if (queued > 0) view.sendingProgress = static_cast<double>(state.servedCount()) / queued;
    view.sendingLine =
        QStringLiteral("%1/%2").arg(QString::number(state.servedCount()), QString::number(queued));
  } else if (sendingNow) {
    view.sendingLine = shownOnOneLine(*state.moving);
  }
  // The skipped count belongs to the phone's done report, so it is shown only for a finished
  // batch.
  if (state.outboxFinished() && state.skippedCount() > 0)
    view.skippedText = qlm::tr("%@ not supported by the phone", {state.skippedCount()});
}

void fillReceiving(const PhoneLinkState& state, PhoneLinkView& view) {
  view.receivingNow = state.moving.has_value() && !state.movingToPhone;
  view.showsReceiving = view.receivingNow || !state.received.isEmpty();
  view.receivingHeading = view.receivingNow
                              ? qlm::tr("Receiving Tracks")
                              : qlm::tr("%@ track(s) received.", {static_cast<int>(state.received.size())});
  if (view.receivingNow) view.receivingName = shownOnOneLine(*state.moving);
  const ShownNames shown = shownNames(state.received);
  view.receivedNames = shown.names;
  view.receivedMore = shown.more;
  // Held back while a file is arriving or an import is running, since the received songs may not
  // all be in the library yet.
  view.showsInLibrary = !state.received.isEmpty() && !view.receivingNow && !state.importing;
}

}  // namespace

// clang-format off
QString noNetworkText() { return qlm::tr("This computer is not connected to a network. Connect it to Wi-Fi, then open this screen again."); }
// clang-format on
QString failedText() { return qlm::tr("Connection Failed, Please Try Again"); }

ShownNames shownNames(const QStringList& newestFirst) {
  ShownNames shown;
  // With eight names, the newest six are listed and the rest becomes "+2"; with six or fewer, that
  // text stays empty.
  for (const QString& name : newestFirst.mid(0, kShownNames)) shown.names.append(shownOnOneLine(name));
  if (newestFirst.size() > kShownNames)
    shown.more = QStringLiteral("+%1").arg(newestFirst.size() - kShownNames);
  return shown;
}

QString phoneLinkTitle(std::optional<SharePeer> peer) {
  // Without a peer the screen was not opened for one kind of phone, so the title stays general.
  if (!peer) return qlm::tr("Transfer tracks");
  return *peer == SharePeer::iphone ? QStringLiteral("iPhone") : QStringLiteral("Android");
}

PhoneLinkView phoneLinkViewOf(const PhoneLinkState& state, std::optional<SharePeer> peer) {
  PhoneLinkView view;
  view.title = phoneLinkTitle(peer);
  view.content = contentOf(state.phase);
  if (state.hasOpenOutbox())
    view.outboxNote = qlm::tr("%@ track(s) will be sent when the phone connects.", {state.outboxCount()});
  view.phoneIsIphone = state.phonePlatform == QLatin1String("ios");
  view.connectedText = qlm::tr("Connected to %@", {phoneLabel(state)});
  fillSending(state, view);
  fillReceiving(state, view);
  // Filled in every phase; an absent problem compares unequal and gives the general text.
  view.failureText = state.problem == LinkProblem::noNetwork ? noNetworkText() : failedText();
  return view;
}

}  // namespace qlm
