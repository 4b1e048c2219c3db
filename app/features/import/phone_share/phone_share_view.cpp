/*
 * Turns the state of a run into the card name, texts and figures that the screen binds to.
 * phoneShareViewOf() reads nothing of the run but the given state and fills fields for several
 * cards at once; `content` then tells which card is shown, so a field can hold a text that its
 * phase does not use.
 */
#include "features/import/phone_share/phone_share_view.h"

#include "core/l10n/tr.h"
#include "features/import/phone_link/phone_link_view.h"
#include "features/import/phone_share/phone_share_form.h"

namespace qlm {

namespace {

QString contentOf(SharePhase phase) {
  switch (phase) {
    case SharePhase::idle:
      // Idle leaves the switch for the "form" below. With no default label, a compiler can warn
      // when a new phase is not handled.
      break;
    case SharePhase::waiting:
      return QStringLiteral("waiting");
    case SharePhase::transferring:
      return QStringLiteral("transferring");
    case SharePhase::done:
    case SharePhase::interrupted:
      return QStringLiteral("result");
    case SharePhase::failed:
      return QStringLiteral("failed");
  }
  return QStringLiteral("form");
}

QString resultTitleOf(bool sending, bool complete) {
  if (sending) return complete ? qlm::tr("Sending Complete") : qlm::tr("Sending Interrupted");
  return complete ? qlm::tr("Receiving Complete") : qlm::tr("Receiving Interrupted");
}

QString failureTextOf(const std::optional<ShareProblem>& problem) {
  // An empty optional equals no value, so a missing problem gets the general failure text, as
  // notReached and failed do.
  if (problem == ShareProblem::portBusy)
    return qlm::tr("Port 8080 is in use on this computer. Close the program that uses it and try again.");
  if (problem == ShareProblem::noNetwork) return noNetworkText();
  return failedText();
}

}  // namespace

PhoneShareView phoneShareViewOf(const PhoneShareState& state) {
  PhoneShareView view;
  const bool sending = state.direction == ShareDirection::send;
  view.content = contentOf(state.phase);
  view.waitingLine = qlm::tr("On the iPhone, open Import, then Android, choose %@ and scan the code.",
                             {sharePhoneChoice(state.peer, state.direction)});
  if (state.peerAddress) view.peerText = qlm::tr("Connected to %@", {*state.peerAddress});
  view.transferTitle = sending ? qlm::tr("Sending Tracks") : qlm::tr("Receiving Tracks");
  if (sending) {
    // Without tracks the progress stays at -1, which also avoids a division by zero. The cast
    // keeps the fraction: 3 of 4 gives 0.75, where whole numbers would give 0.
    if (state.total > 0) view.progress = static_cast<double>(state.sent) / state.total;
    view.progressLine =
        QStringLiteral("%1/%2").arg(QString::number(state.sent), QString::number(state.total));
  }
  const ShownNames shown = shownNames(state.received);
  view.receivedNames = shown.names;
  view.receivedMore = shown.more;
  // This is false in every phase but done, so the title reads as interrupted during a run too;
  // only the "result" card gives it meaning.
  view.resultComplete = state.phase == SharePhase::done;
  view.resultTitle = resultTitleOf(sending, view.resultComplete);
  view.resultCount = sending ? qlm::tr("%@ track(s) sent.", {state.sent})
                             : qlm::tr("%@ track(s) received.", {static_cast<int>(state.received.size())});
  if (state.skipped > 0) view.skippedText = qlm::tr("%@ not supported by the phone", {state.skipped});
  // An interrupted run counts as well, as long as one file arrived.
  view.showsInLibrary = !sending && !state.received.isEmpty();
  view.failureText = failureTextOf(state.problem);
  return view;
}

}  // namespace qlm
