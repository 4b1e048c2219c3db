/*
 * Holds what the user enters on the phone-share screen and mirrors the controller's run for
 * display. attach() fills the form from the current request and the preferences, then follows the
 * controller's changes. User actions change the form or start background tasks on the controller;
 * runChanged reports the run and formChanged the inputs and labels. Without an attached container
 * the actions that need one do nothing.
 */
#include "features/import/phone_share/phone_share_screen_state.h"

#include <QQmlEngine>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/prefs/preference_write.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "features/import/phone_share/phone_share_form.h"
#include "features/import/phone_share/phone_share_opening.h"
#include "features/import/phone_share/phone_share_providers.h"
#include "features/playlists/sheets/track_picker_dialog.h"
#include "shared/navigation/screen_flags.h"

namespace qlm {

namespace {

// Keeps the controller alive until the run is cancelled, whatever happens to the container.
Task<void> cancelRun(std::shared_ptr<PhoneShareController> controller) { co_await controller->cancel(); }

// The picker may outlive the screen (it lies above every screen): a screen that went gets nothing.
Task<void> pickIntoForm(ProviderContainer& c, PhoneShareScreenState* screen) {
  // The current selection goes to the picker as a set, which drops its order; the result replaces
  // the list as a whole.
  const QStringList current = screen->trackIds();
  Task<std::optional<QStringList>> picking =
      showTrackPickerDialog(c, QSet<QString>(current.begin(), current.end()));
  const std::optional<QStringList> picked = co_await guarded(screen, std::move(picking));
  // No value leaves the selection as it was, whereas an empty list that was picked clears it.
  if (picked) screen->pickedTracks(*picked);
}

}  // namespace

PhoneShareScreenState::PhoneShareScreenState(QObject* parent) : QObject(parent) {}

PhoneShareScreenState::PhoneShareScreenState(ProviderContainer& c, QObject* parent) : QObject(parent) {
  attach(c);
}

PhoneShareScreenState::~PhoneShareScreenState() {
  // Leaving the screen ends its run. The task owns a share of the controller and uses nothing of
  // this object, so it may finish after the destructor.
  if (controller_) runInBackground(cancelRun(controller_), lcPhone, QStringLiteral("cancel the phone share"));
}

void PhoneShareScreenState::componentComplete() {
  // Objects created from QML get their container here, once their properties are set; those built
  // with a container attached in the constructor.
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (c) attach(*c);
}

void PhoneShareScreenState::attach(ProviderContainer& c) {
  c_ = &c;
  controller_ = c.shared(phoneShareControllerProvider);
  // Taken as a copy, so a later request in the cell does not alter this form.
  const PhoneShareOpening opening = c.read(phoneShareOpeningProvider).get();
  PreferenceStore& prefs = c.read(sharedPreferencesProvider);
  // The phone named in the request comes before the stored one; the stored one is only a fallback.
  peer_ = initialSharePeer(opening.peer, prefs.getString(QString::fromLatin1(kPhoneSharePeerKey)));
  trackIds_ = opening.trackIds;
  ssid_ = prefs.getString(QString::fromLatin1(kPhoneShareWifiNameKey)).value_or(QString());
  connect(controller_.get(), &PhoneShareController::stateChanged, this, &PhoneShareScreenState::refreshRun);
  // A language change touches no form value, but both signals are needed so that the translated
  // texts are read again.
  connect(&L10n::instance(), &L10n::changed, this, [this] {
    refreshRun();
    emit formChanged();
  });
  // The controller belongs to the container and may already have a state before this screen
  // connects, so the view is built once without waiting for a change.
  refreshRun();
  emit formChanged();
}

const PhoneShareState& PhoneShareScreenState::state() const {
  // Static because a reference is returned: it must stay valid after the call when there is no
  // controller.
  static const PhoneShareState none;
  return controller_ ? controller_->state() : none;
}

void PhoneShareScreenState::refreshRun() {
  view_ = phoneShareViewOf(state());
  emit runChanged();
}

void PhoneShareScreenState::setField(QString& field, const QString& text) {
  // Equal text emits nothing, so a text field that writes back the value it was just given causes
  // no further change.
  if (field == text) return;
  field = text;
  emit formChanged();
}

void PhoneShareScreenState::setSsid(const QString& text) { setField(ssid_, text); }
void PhoneShareScreenState::setPassword(const QString& text) { setField(password_, text); }
void PhoneShareScreenState::setPhoneIp(const QString& text) { setField(phoneIp_, text); }

QString PhoneShareScreenState::selectedText() const {
  return qlm::tr("%@ selected", {static_cast<int>(trackIds_.size())});
}

bool PhoneShareScreenState::canStart() const { return shareCanStart(direction_, trackIds_.size()); }

QString PhoneShareScreenState::startLabel() const {
  return iphone() ? qlm::tr("Show QR Code") : qlm::tr("Connect");
}

// The phone's menu entry is inserted from sharePhoneChoice: while this computer sends, an Android
// user is told to choose "Receive".
QString PhoneShareScreenState::stepOne() const {
  // clang-format off
  if (iphone()) return qlm::tr("Type the name and password of a Wi-Fi network that reaches this computer. The iPhone must not be connected to that network yet.");
  // clang-format on
  return qlm::tr("On the Android phone, open the screen that shares with iPhone and choose %@.",
                 {sharePhoneChoice(peer_, direction_)});
}

QString PhoneShareScreenState::stepTwo() const {
  if (iphone())
    return qlm::tr("On the iPhone, open Import, then Android, choose %@ and scan the code.",
                   {sharePhoneChoice(peer_, direction_)});
  return qlm::tr("Connect this computer to the Wi-Fi network the phone shows.");
}

void PhoneShareScreenState::choosePeer(bool iphone) {
  peer_ = iphone ? SharePeer::iphone : SharePeer::android;
  // The message concerns the iPhone's Wi-Fi fields, so it goes when the phone changes.
  error_.clear();
  emit formChanged();
}

void PhoneShareScreenState::chooseSending(bool sending) {
  // The chosen tracks stay in place while receiving, so switching back to sending finds them
  // again.
  direction_ = sending ? ShareDirection::send : ShareDirection::receive;
  emit formChanged();
}

void PhoneShareScreenState::pickTracks() {
  if (c_) runInBackground(pickIntoForm(*c_, this), lcPhone, QStringLiteral("pick the tracks to send"));
}

void PhoneShareScreenState::pickedTracks(const QStringList& trackIds) {
  trackIds_ = trackIds;
  emit formChanged();
}

void PhoneShareScreenState::start() {
  // Repeats the button's condition, so a call from elsewhere cannot start sending without tracks.
  if (!controller_ || !canStart()) return;
  PreferenceStore& prefs = c_->read(sharedPreferencesProvider);
  if (iphone()) {
    // A Wi-Fi problem returns before anything is stored or started; an Android start skips this
    // check.
    if (const std::optional<QString> problem = iphoneFieldsProblem(ssid_, password_)) {
      error_ = *problem;
      emit formChanged();
      return;
    }
    writePreferenceInBackground(prefs, QString::fromLatin1(kPhoneShareWifiNameKey), ssid_.trimmed());
  }
  // Stored only once the checks have passed, so a rejected attempt does not change which phone the
  // form begins with next time.
  writePreferenceInBackground(prefs, QString::fromLatin1(kPhoneSharePeerKey), sharePeerName(peer_));
  error_.clear();
  emit formChanged();
  // The fields are passed by value, so typing after this point does not reach the run. Tracks
  // still selected while receiving are replaced by an empty list.
  runInBackground(controller_->start(peer_, direction_, ssid_, password_, phoneIp_,
                                     sending() ? trackIds_ : QStringList()),
                  lcPhone, QStringLiteral("start the phone share"));
}

void PhoneShareScreenState::cancel() {
  // Unlike the destructor, this leaves the screen attached, so the state changes of the ending run
  // still reach the view.
  if (controller_) runInBackground(controller_->cancel(), lcPhone, QStringLiteral("cancel the phone share"));
}

void PhoneShareScreenState::reset() {
  if (controller_) controller_->reset();
}

void PhoneShareScreenState::close() {
  // Only clears the flag that shows the screen; the run is cancelled when this object is
  // destroyed.
  if (c_) c_->read(phoneShareOpenProvider).set(false);
}

}  // namespace qlm
