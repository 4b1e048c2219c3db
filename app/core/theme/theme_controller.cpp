/*
 * Keeps the look settings in memory and mirrors each change to the preference store. A setter
 * first swaps the in-memory value, which notifies watchers, and then starts the write, so the
 * interface does not wait for storage.
 */
#include "core/theme/theme_controller.h"

#include <algorithm>

#include "core/di/qml_container.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// Looks are stored as they change; a failed write is logged and reaches the file with the next one.
void storeInBackground(Task<> write) {
  runInBackground(std::move(write), lcTheme, QStringLiteral("save a look setting"));
}

}  // namespace

ThemeController::ThemeController(PreferenceStore& store) : store_(store), settings_(read(store)) {}

ThemeController* ThemeController::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, themeControllerProvider);
}

ThemeSettings ThemeController::read(const PreferenceStore& store) {
  ThemeSettings s;
  s.mode = ThemeSettings::modeFromName(store.getString(kModeKey).value_or(QString()));
  s.accentKey = store.getString(kAccentKey).value_or(QStringLiteral("appGreen"));
  // Clamped as a 64-bit number before narrowing, so a huge stored value becomes 2 and cannot wrap
  // around in int.
  s.textSize = int(std::clamp<qint64>(store.getInt(kTextSizeKey).value_or(1), 0, 2));
  return s;
}

Task<> ThemeController::startNewInstallInDarkMode(PreferenceStore& store) {
  // A single stored key makes the store count as used, so this has to run before anything else
  // writes to it.
  if (!store.isEmpty()) co_return;
  co_await store.setString(kModeKey, ThemeSettings::modeName(ThemeSettings::Dark));
}

void ThemeController::replace(const ThemeSettings& settings) {
  if (settings == settings_) return;
  settings_ = settings;
  emit stateChanged();
}

void ThemeController::setMode(int mode) {
  // Clamping keeps the cast within the enum: 7 becomes Dark, -1 becomes System.
  const auto m = ThemeSettings::Mode(std::clamp(mode, int(ThemeSettings::System), int(ThemeSettings::Dark)));
  replace(settings_.withMode(m));
  // Written even when replace() found nothing new.
  storeInBackground(store_.setString(kModeKey, ThemeSettings::modeName(m)));
}

void ThemeController::setAccent(const QString& accentKey) {
  replace(settings_.withAccentKey(accentKey));
  storeInBackground(store_.setString(kAccentKey, accentKey));
}

void ThemeController::setTextSize(int textSize) {
  replace(settings_.withTextSize(textSize));
  storeInBackground(store_.setInt(kTextSizeKey, textSize));
}

}  // namespace qlm
