/*
 * Carries onboarding forward as one state value that getStarted and finish swap through replace(),
 * which emits stateChanged when the value differs. A language choice takes a longer way: it goes
 * to the language controller, and the rows are announced again when L10n reports the change.
 */
#include "features/onboarding/onboarding_controller.h"

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/language_controller.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "features/settings/language_order.h"

namespace qlm {

OnboardingController::OnboardingController(PreferenceStore& store, LanguageController& languages,
                                           QObject* parent)
    : QObject(parent), store_(store), languages_(languages) {
  // A store without the key counts as not completed.
  state_.completed = store_.getBool(kCompletedKey).value_or(false);
  // The rows name the current language and translate the others' names.
  connect(&L10n::instance(), &L10n::changed, this, &OnboardingController::languageRowsChanged);
}

std::shared_ptr<OnboardingController> makeOnboardingController(ProviderContainer& c) {
  return std::make_shared<OnboardingController>(c.read(sharedPreferencesProvider),
                                                c.read(languageControllerProvider));
}

OnboardingController* OnboardingController::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, onboardingProvider);
}

QVariantList OnboardingController::languageRows() const {
  // The order was fixed when the welcome page was left, while the current code is read afresh, so
  // choosing a language moves the mark and not the rows.
  return qlm::languageRows(state_.languageOrder, L10n::instance().code());
}

void OnboardingController::setLanguageScrollOffset(double offset) {
  if (offset == languageScrollOffset_) return;
  languageScrollOffset_ = offset;
  emit languageScrollOffsetChanged();
}

void OnboardingController::setPersonalizeRevealed(bool revealed) {
  if (revealed == personalizeRevealed_) return;
  personalizeRevealed_ = revealed;
  emit personalizeRevealedChanged();
}

void OnboardingController::getStarted() {
  if (state_.completed || state_.step != OnboardingStep::welcome) return;
  replace({false, OnboardingStep::personalize, languageOrder(L10n::instance().code())});
  // The rows have their own signal; the stateChanged from replace() would not make QML read the
  // new order.
  emit languageRowsChanged();
}

void OnboardingController::finish() {
  if (state_.completed) return;
  // The write is not awaited, so the state below becomes completed even if storing it fails later.
  runInBackground(store_.setBool(kCompletedKey, true), lcOnboarding,
                  QStringLiteral("remember that onboarding is done"));
  OnboardingState next = state_;
  next.completed = true;
  replace(std::move(next));
}

void OnboardingController::chooseLanguage(const QString& code) {
  if (code != L10n::instance().code()) languages_.choose(code);
}

void OnboardingController::replace(OnboardingState next) {
  // An equal state is dropped here, so listeners are not told of a change that did not happen.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

}  // namespace qlm
