#pragma once
// First-run onboarding (QML `Onboarding`): the welcome page, then the personalize page, then the
// main window for good. Completion is the preference "has_completed_onboarding", written once,
// with true, when the user finishes; an unfinished onboarding starts again at the welcome page.
// Besides the state the controller keeps, for the rest of the process, what a rebuilt page needs
// to look as it did: the language list's scroll position and whether the personalize page has
// already played its entrance.
//
// The choices made on the personalize page are stored by their own controllers (theme, language)
// at once, whether or not the user then finishes. One per provider container; UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "features/onboarding/onboarding_state.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class LanguageController;

class OnboardingController : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Onboarding)
  QML_SINGLETON
  Q_PROPERTY(bool completed READ completed NOTIFY stateChanged)
  /// What the gate shows: the welcome page, the personalize page or the main window.
  Q_PROPERTY(Screen screen READ screen NOTIFY stateChanged)
  /// The personalize page's language rows in `languageOrder`: [{code, nativeName, subtitle, current}].
  Q_PROPERTY(QVariantList languageRows READ languageRows NOTIFY languageRowsChanged)
  Q_PROPERTY(double languageScrollOffset READ languageScrollOffset WRITE setLanguageScrollOffset NOTIFY
                 languageScrollOffsetChanged)
  Q_PROPERTY(bool personalizeRevealed READ personalizeRevealed WRITE setPersonalizeRevealed NOTIFY
                 personalizeRevealedChanged)

 public:
  static constexpr const char* kCompletedKey = "has_completed_onboarding";

  enum Screen { WelcomePage, PersonalizePage, MainWindow };
  Q_ENUM(Screen)

  /// Reads the stored completion from `store`. Both must outlive the controller.
  OnboardingController(PreferenceStore& store, LanguageController& languages, QObject* parent = nullptr);
  static OnboardingController* create(QQmlEngine* qml, QJSEngine* js);

  const OnboardingState& state() const { return state_; }
  bool completed() const { return state_.completed; }
  bool personalizing() const { return !state_.completed && state_.step == OnboardingStep::personalize; }
  Screen screen() const {
    return state_.completed ? MainWindow : personalizing() ? PersonalizePage : WelcomePage;
  }
  QVariantList languageRows() const;
  double languageScrollOffset() const { return languageScrollOffset_; }
  void setLanguageScrollOffset(double offset);
  bool personalizeRevealed() const { return personalizeRevealed_; }
  void setPersonalizeRevealed(bool revealed);

  /// On the welcome page: shows the personalize page, its language list ordered from the current
  /// language. Does nothing on any other step.
  Q_INVOKABLE void getStarted();
  /// Before completion: stores the completion without waiting for the file and shows the main
  /// window. Does nothing once completed.
  Q_INVOKABLE void finish();
  /// A tap on the language row of `code`: makes it the interface language unless it is already.
  Q_INVOKABLE void chooseLanguage(const QString& code);

 signals:
  void stateChanged();
  void languageRowsChanged();
  void languageScrollOffsetChanged();
  void personalizeRevealedChanged();

 private:
  void replace(OnboardingState next);

  PreferenceStore& store_;
  LanguageController& languages_;
  OnboardingState state_;
  double languageScrollOffset_ = 0;
  bool personalizeRevealed_ = false;
};

std::shared_ptr<OnboardingController> makeOnboardingController(ProviderContainer& c);

inline const Provider<OnboardingController> onboardingProvider{"onboardingProvider",
                                                               makeOnboardingController};

}  // namespace qlm
