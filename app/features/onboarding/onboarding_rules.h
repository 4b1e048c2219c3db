#pragma once
// The numbers of the onboarding pages (QML singleton `OnboardingRules`): the staged entrance of
// page elements and the personalize page's height rule.
//
// Entrance: a page's clock runs from 0 to 1 over 1.15 s once the page is first shown. An element
// with delay d fades in and rises 18 px into place over 0.55 s, from d seconds on, with an
// ease-out curve. With reduced animations every element starts at once and only fades.

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace qlm {

class OnboardingRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  /// The length of a page's entrance clock.
  Q_PROPERTY(int clockMs READ clockMs CONSTANT)

 public:
  static constexpr double kClockSeconds = 1.15;
  static constexpr double kRevealSeconds = 0.55;
  static constexpr double kRiseDistance = 18;
  static constexpr double kPersonalizeMinHeight = 700;

  using QObject::QObject;

  static int clockMs() { return static_cast<int>(kClockSeconds * 1000); }

  /// The element's opacity, 0..1, at `clock` (0..1) of its page's run.
  Q_INVOKABLE static double revealProgress(double clock, double delaySeconds, bool reducedMotion);
  /// How far below its place the element is drawn at that opacity.
  Q_INVOKABLE static double revealOffset(double progress, bool reducedMotion);
  /// True when the personalize page fits `height` without scrolling as a whole: the language list
  /// then scrolls by itself in the room that is left.
  Q_INVOKABLE static bool personalizeFits(double height, double textScale);
};

}  // namespace qlm
