#pragma once
// Where first-run onboarding stands: finished or not, the page shown until it is, and the order
// of the personalize page's language list. An immutable value; the controller replaces it whole.

#include <QStringList>

namespace qlm {

enum class OnboardingStep { welcome, personalize };

struct OnboardingState {
  /// Onboarding is finished: the window shows the main window.
  bool completed = false;
  /// The page shown while not completed.
  OnboardingStep step = OnboardingStep::welcome;
  /// The language list's order: the language that was current when the welcome page was left,
  /// then the others in table order. Empty until then.
  QStringList languageOrder;

  bool operator==(const OnboardingState&) const = default;
};

}  // namespace qlm
