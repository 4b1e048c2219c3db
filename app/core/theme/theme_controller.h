#pragma once
// The user's look settings (theme mode, accent, text size), read from the preference store and
// written back at once on every change (not through the gathering preference writer). QML calls
// the setters through the singleton ThemeController; the Theme singleton follows `settings`.
//
// UI thread only. Lives for the whole process (themeControllerProvider).

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QObject>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "core/theme/theme_settings.h"
#include "core/utils/task.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ThemeController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qlm::ThemeSettings settings READ settings NOTIFY stateChanged)
  Q_PROPERTY(int mode READ mode NOTIFY stateChanged)
  Q_PROPERTY(QString accentKey READ accentKey NOTIFY stateChanged)
  Q_PROPERTY(int textSize READ textSize NOTIFY stateChanged)

 public:
  static constexpr const char* kModeKey = "theme_mode";
  static constexpr const char* kAccentKey = "theme_accent";
  static constexpr const char* kTextSizeKey = "text_size";

  /// Reads the settings from `store` (which must outlive the controller).
  explicit ThemeController(PreferenceStore& store);
  static ThemeController* create(QQmlEngine* qml, QJSEngine* js);

  /// The settings stored in `store`, by the reading rules: an unknown mode is System, an absent
  /// accent "appGreen", the text size clamped to 0..2 (absent: 1).
  static ThemeSettings read(const PreferenceStore& store);

  /// On a fresh installation (the store holds no key at all) stores "theme_mode" = "dark", so the
  /// first start is dark; otherwise does nothing. Start-up awaits it before anything reads the store.
  static Task<> startNewInstallInDarkMode(PreferenceStore& store);

  const ThemeSettings& settings() const { return settings_; }
  int mode() const { return settings_.mode; }
  QString accentKey() const { return settings_.accentKey; }
  int textSize() const { return settings_.textSize; }

  /// Each replaces one field, tells every watcher at once and stores it without waiting.
  Q_INVOKABLE void setMode(int mode);
  Q_INVOKABLE void setAccent(const QString& accentKey);
  Q_INVOKABLE void setTextSize(int textSize);

 signals:
  void stateChanged();

 private:
  void replace(const ThemeSettings& settings);

  PreferenceStore& store_;
  ThemeSettings settings_;
};

inline const Provider<ThemeController> themeControllerProvider{
    "themeControllerProvider", [](ProviderContainer& c) {
      return std::make_shared<ThemeController>(c.read(sharedPreferencesProvider));
    }};

}  // namespace qlm
