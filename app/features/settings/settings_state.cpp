/*
 * Connects the settings screens in QML to the controllers that own the values. Getters read
 * through the provider container on each call, and setters write to the owning controller, so
 * there is no copy here to keep in step. The signals of L10n and the crossfade setting are passed
 * on as change signals, which make QML read the texts again. The two longer flows start in the
 * background with a check that tells them whether their screen is still shown.
 */
#include "features/settings/settings_state.h"

#include <QPointer>
#include <cmath>

#include "core/di/qml_container.h"
#include "core/l10n/app_language.h"
#include "core/l10n/l10n.h"
#include "core/l10n/language_controller.h"
#include "core/playback/crossfade_seconds.h"
#include "core/ui/background_task.h"
#include "core/ui/user_notices.h"
#include "core/utils/log_categories.h"
#include "features/library/display_prefs.h"
#include "features/settings/app_version.h"
#include "features/settings/language_order.h"
#include "features/settings/settings_actions.h"
#include "shared/navigation/screen_flags.h"

namespace qlm {

namespace {

StillShown shownWhile(QObject* screen) {
  // The QPointer turns null when the screen is destroyed, so a flow that outlives it gets false
  // instead of touching a deleted object. An object without a "visible" property counts as shown
  // while it exists.
  return [item = QPointer<QObject>(screen)] {
    if (item.isNull()) return false;
    const QVariant visible = item->property("visible");
    return !visible.isValid() || visible.toBool();
  };
}

// Rounds to the nearest second, halves away from zero: 2.4 gives 2 and 2.5 gives 3.
int wholeSeconds(double seconds) { return static_cast<int>(std::lround(seconds)); }

}  // namespace

SettingsState::SettingsState(ProviderContainer& c, QObject* parent) : QObject(parent), c_(c) {
  connect(&L10n::instance(), &L10n::changed, this, &SettingsState::languageChanged);
  // The crossfade text holds both a translated word and the number, so it must be refreshed on a
  // language change as well as on a new value.
  connect(&L10n::instance(), &L10n::changed, this, &SettingsState::crossfadeTextChanged);
  connect(crossfade(), &CrossfadeSeconds::secondsChanged, this, &SettingsState::crossfadeTextChanged);
}

SettingsState* SettingsState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, settingsStateProvider);
}

StateCellBase* SettingsState::advancedOpen() const { return &c_.read(advancedSettingsOpenProvider); }

QString SettingsState::languageName() const {
  const QString code = L10n::instance().code();
  for (const AppLanguage& language : appLanguages())
    if (language.code == code) return language.nativeName;
  return {};
}

QVariantList SettingsState::languageRows() const {
  const QString code = L10n::instance().code();
  return qlm::languageRows(languageOrder(code), code);
}

CrossfadeSeconds* SettingsState::crossfade() const { return &c_.read(crossfadeSecondsProvider); }

QString SettingsState::crossfadeText() const { return formatCrossfade(crossfade()->seconds()); }

DisplayPrefs* SettingsState::display() const { return &c_.read(displayPrefsProvider); }

// The qualifier is needed: without it the name would mean this method, which would call itself
// without end.
QString SettingsState::supportAddress() const { return qlm::supportAddress(); }

void SettingsState::openEqualizer() { c_.read(equalizerVisibleProvider).set(true); }

void SettingsState::openAdvanced() { c_.read(advancedSettingsOpenProvider).set(true); }

void SettingsState::closeAdvanced() { c_.read(advancedSettingsOpenProvider).set(false); }

bool SettingsState::pickLanguage(const QString& code) {
  if (code == L10n::instance().code()) return true;
  c_.read(languageControllerProvider).choose(code);
  return false;
}

// Rounds the same way as setCrossfade, so the label under a moving slider shows the value that
// would be stored.
QString SettingsState::crossfadeLabel(double seconds) const { return formatCrossfade(wholeSeconds(seconds)); }

void SettingsState::setCrossfade(double seconds) { crossfade()->set(wholeSeconds(seconds)); }

void SettingsState::contactUs(QObject* screen) {
  runInBackground(qlm::contactUs(c_, shownWhile(screen)), lcSettings, QStringLiteral("contact us"),
                  &c_.read(userNoticesProvider));
}

void SettingsState::showAbout(QObject* screen) {
  runInBackground(showAboutDialog(c_, shownWhile(screen)), lcSettings,
                  QStringLiteral("show the about dialog"));
}

}  // namespace qlm
