/*
 * Connects QML's language choice to L10n and the preference store. choose starts set in the
 * background, and set switches L10n, writes the preference and then updates code_. The constructor
 * copies L10n's code once, so loadAtStartup has to run before the controller is created for the
 * two to agree.
 */
#include "core/l10n/language_controller.h"

#include "core/di/qml_container.h"
#include "core/l10n/app_language.h"
#include "core/l10n/l10n.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

LanguageController::LanguageController(PreferenceStore& store)
    : store_(store), code_(L10n::instance().code()) {}

LanguageController* LanguageController::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, languageControllerProvider);
}

void LanguageController::loadAtStartup(const PreferenceStore& store) {
  // A missing key becomes an empty string, which resolve takes as no choice.
  L10n::instance().loadAtStartup(store.getString(kLanguageKey).value_or(QString()), LocaleParts::system());
}

QVariantList LanguageController::languages() const {
  QVariantList list;
  for (const auto& language : appLanguages())
    list.append(QVariantMap{
        {"code", language.code}, {"nativeName", language.nativeName}, {"englishName", language.englishName}});
  return list;
}

// Takes `code` by value, so the coroutine keeps its own copy while it is suspended after choose
// has returned.
Task<> LanguageController::set(QString code) {
  L10n::instance().load(code);  // throws before anything is stored
  // The program may close while the choice is being written: the controller is gone by then.
  co_await guarded(this, store_.setString(kLanguageKey, code));
  if (code != code_) {
    code_ = code;
    emit codeChanged();
  }
}

void LanguageController::choose(const QString& code) {
  runInBackground(set(code), lcL10n, QStringLiteral("switch to ") + code);
}

}  // namespace qlm
