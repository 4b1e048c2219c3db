/*
 * Ties a phone-link screen to the shared controller: controller changes and language changes both
 * end in a refresh, which rebuilds the view and emits one signal for QML. The buttons go the other
 * way, as calls or background tasks on the controller. Until a container is attached, the state is
 * a default one and the actions do nothing. The screen's own address serves as the owner token,
 * passed to start and again to stop.
 */
#include "features/import/phone_link/phone_link_screen_state.h"

#include <QQmlEngine>
#include <QTimer>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "features/import/phone_link/phone_link_providers.h"
#include "features/import/phone_share/phone_share_opening.h"
#include "features/playlists/sheets/track_picker_dialog.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"

namespace qlm {

namespace {

// Keeps the controller alive until the link is down, whatever happens to the container meanwhile.
Task<void> stopLink(std::shared_ptr<PhoneLinkController> controller, const void* owner) {
  co_await controller->stop(owner);
}

// The picker may outlive the screen (it lies above every screen): a screen that went gets nothing.
Task<void> pickAndSend(ProviderContainer& c, PhoneLinkScreenState* screen) {
  Task<std::optional<QStringList>> picking = showTrackPickerDialog(c);
  // No choice gives an empty optional, which ends here without touching the screen.
  const std::optional<QStringList> picked = co_await guarded(screen, std::move(picking));
  if (picked) screen->sendToPhone(*picked);
}

}  // namespace

PhoneLinkScreenState::PhoneLinkScreenState(QObject* parent) : QObject(parent) {}

PhoneLinkScreenState::PhoneLinkScreenState(ProviderContainer& c, QObject* parent) : QObject(parent) {
  attach(c);
}

PhoneLinkScreenState::~PhoneLinkScreenState() {
  // The owner check runs at once, before anything else can take this address.
  if (controller_)
    runInBackground(stopLink(controller_, this), lcPhone, QStringLiteral("stop the phone link"));
}

void PhoneLinkScreenState::componentComplete() {
  // An engine without a container leaves the screen unattached, which every action checks for.
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (c) attach(*c);
}

void PhoneLinkScreenState::attach(ProviderContainer& c) {
  c_ = &c;
  controller_ = c.shared(phoneLinkControllerProvider);
  // Must be read before the first refresh, which takes the peer from it, and before the start,
  // which takes the track ids.
  opening_ = c.read(phoneLinkOpeningProvider).get().value_or(PhoneLinkOpening{});
  connect(controller_.get(), &PhoneLinkController::stateChanged, this, &PhoneLinkScreenState::refresh);
  connect(&L10n::instance(), &L10n::changed, this, &PhoneLinkScreenState::refresh);
  refresh();
  // The screen is the timer's context object, so a screen destroyed within the same turn never
  // starts a link.
  QTimer::singleShot(0, this, [this] {
    runInBackground(controller_->start(this, opening_.trackIds), lcPhone,
                    QStringLiteral("start the phone link"));
  });
}

const PhoneLinkState& PhoneLinkScreenState::state() const {
  // Static because the method returns a reference, which must stay valid when there is no
  // controller.
  static const PhoneLinkState none;
  return controller_ ? controller_->state() : none;
}

void PhoneLinkScreenState::refresh() {
  view_ = phoneLinkViewOf(state(), opening_.peer);
  emit changed();
}

void PhoneLinkScreenState::close() {
  if (c_) c_->read(phoneLinkOpenProvider).set(false);
}

void PhoneLinkScreenState::retry() {
  if (controller_)
    runInBackground(controller_->retry(), lcPhone, QStringLiteral("start the phone link again"));
}

void PhoneLinkScreenState::disconnect() {
  // A controller implies a container, since attaching sets both, so c_ needs no check of its own
  // here.
  if (controller_)
    runInBackground(controller_->disconnect(), lcPhone, QStringLiteral("disconnect the phone"),
                    &c_->read(noticeServiceProvider));
}

void PhoneLinkScreenState::pickTracks() {
  if (c_) runInBackground(pickAndSend(*c_, this), lcPhone, QStringLiteral("pick the tracks to send"));
}

void PhoneLinkScreenState::sendToPhone(const QStringList& trackIds) {
  if (controller_ && !trackIds.isEmpty()) controller_->sendToPhone(trackIds);
}

void PhoneLinkScreenState::useOlderWay() {
  if (!c_) return;
  const PhoneLinkState& now = state();
  // An open outbox wins over the opening request: a screen opened with three tracks that has since
  // queued two others hands over those two. A finished or absent outbox falls back to the
  // requested ids. The list is copied, so it no longer depends on the controller's state when the
  // other screen opens.
  const QStringList trackIds = now.hasOpenOutbox() ? now.outbox->trackIds : opening_.trackIds;
  openPhoneShare(*c_, PhoneShareOpening{opening_.peer, ShareDirection::send, trackIds});
  close();
}

}  // namespace qlm
