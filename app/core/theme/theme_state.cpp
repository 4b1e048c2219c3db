/*
 * Turns settings and the system's scheme into the colours on show. apply() computes a target token
 * set, and the blend moves the shown set towards it, while dark, accent key and text scale switch
 * at once. makeThemeState wires the sources to apply() and passes the text scale on to the shared
 * cell.
 */
#include "core/theme/theme_state.h"

#include "core/di/qml_container.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/text_scale.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_controller.h"

namespace qlm {

// tokens_ copies target_, which relies on target_ being declared before it.
ThemeState::ThemeState(QObject* parent)
    : QObject(parent),
      target_(QlmTokens::darkSet(accentByKey({}).color)),
      tokens_(target_),
      accentKey_("appGreen") {
  blend_.setDuration(kBlendMs);
  blend_.setStartValue(0.0);
  blend_.setEndValue(1.0);
  connect(&blend_, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) {
    // Halfway through, at 100 ms, t is 0.5 and each shown colour lies midway between from_ and
    // target_.
    tokens_ = from_.lerp(target_, t.toDouble());
    emit tokensChanged();
  });
}

std::shared_ptr<ThemeState> makeThemeState(ProviderContainer& container) {
  auto state = std::make_shared<ThemeState>(nullptr);
  ThemeController& controller = container.read(themeControllerProvider);
  SystemColorScheme& system = container.read(systemColorSchemeProvider);
  // Not animated, so the first frame already has the right colours.
  state->apply(controller.settings(), system.prefersDark(), false);
  // Captures a raw pointer: a shared_ptr stored in the connection would keep the state alive. With
  // the state as context object, the connections end when it is destroyed.
  auto follow = [state = state.get(), &controller, &system] {
    state->apply(controller.settings(), system.prefersDark());
  };
  QObject::connect(&controller, &ThemeController::stateChanged, state.get(), follow);
  QObject::connect(&system, &SystemColorScheme::changed, state.get(), follow);
  // Every text's size follows the theme's scale (core/theme/text_scale.h).
  TextScaleCell& scale = container.read(applicationTextScaleProvider);
  // Set by hand because apply() above ran before the connection below existed.
  scale.set(state->textScale());
  QObject::connect(state.get(), &ThemeState::textScaleChanged, &scale,
                   [&scale, state = state.get()] { scale.set(state->textScale()); });
  return state;
}

ThemeState* ThemeState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, themeStateProvider);
}

void ThemeState::apply(const ThemeSettings& settings, bool systemDark, bool animate) {
  const bool dark =
      settings.mode == ThemeSettings::Dark || (settings.mode == ThemeSettings::System && systemDark);
  const QlmTokens target = buildQlmTheme(dark, settings.accent().colorFor(dark));
  // Compared before target_ and accentKey_ are overwritten below.
  const bool themeMoved = target.dark != target_.dark || settings.accentKey != accentKey_;
  if (settings.textScale() != textScale_) {
    textScale_ = settings.textScale();
    emit textScaleChanged();
  }
  accentKey_ = settings.accentKey;
  if (target != target_) {
    blend_.stop();
    // Starts from the colours on show, so a change in mid-blend continues without a jump.
    from_ = tokens_;
    target_ = target;
    if (animate) {
      blend_.start();
    } else {
      tokens_ = target_;
      emit tokensChanged();
    }
  }
  // Sent last, so that listeners reading dark() or accents() get the new target.
  if (themeMoved) emit themeChanged();
}

QString ThemeState::fontFamily() const { return QString::fromLatin1(kFontFamily); }

QVariantList ThemeState::accents() const {
  QVariantList list;
  for (const auto& accent : qlmAccents())
    list.append(QVariantMap{
        {"key", accent.key}, {"label", accent.labelFor(dark())}, {"swatch", accent.swatchFor(dark())}});
  return list;
}

QVariantMap ThemeState::textStyle(const QString& name) const { return qlmTextStyleMap(name); }

// The qlm:: prefix is needed; without it the member would call itself.
QColor ThemeState::readableForeground(const QColor& color) const { return qlm::readableForeground(color); }

}  // namespace qlm
