#pragma once
// The user's choice of interface language. `set` loads the language's table first, then stores
// "app_language" at once (not through the gathering writer), then changes `code`; when the table
// cannot be loaded nothing changes and nothing is stored. Every Qlm.tr binding re-translates in
// place when the language changes, so open sheets and dialogs stay open.
//
// QML: LanguageController.code, LanguageController.languages, LanguageController.choose(code).
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "core/utils/task.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class LanguageController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString code READ code NOTIFY codeChanged)
  /// The 19 languages in display order: [{code, nativeName, englishName}].
  Q_PROPERTY(QVariantList languages READ languages CONSTANT)

 public:
  static constexpr const char* kLanguageKey = "app_language";

  /// `store` must outlive the controller. The initial code is the current L10n code.
  explicit LanguageController(PreferenceStore& store);
  static LanguageController* create(QQmlEngine* qml, QJSEngine* js);

  /// Start-up: loads the stored choice, or the system locale's language, falling back to English.
  /// The resolved language is not stored; only an explicit choice is.
  static void loadAtStartup(const PreferenceStore& store);

  QString code() const { return code_; }
  QVariantList languages() const;

  /// Makes `code` the interface language. Throws L10nLoadError (changing nothing) when its table
  /// cannot be loaded, FileError when the choice cannot be stored (the language is shown anyway).
  Task<> set(QString code);
  /// For QML: set, with a failure written to the console.
  Q_INVOKABLE void choose(const QString& code);

 signals:
  void codeChanged();

 private:
  PreferenceStore& store_;
  QString code_;
};

inline const Provider<LanguageController> languageControllerProvider{
    "languageControllerProvider", [](ProviderContainer& c) {
      return std::make_shared<LanguageController>(c.read(sharedPreferencesProvider));
    }};

}  // namespace qlm
