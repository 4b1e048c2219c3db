#pragma once
// The current theme as QML sees it: the singleton `Theme`. It turns the look settings and the
// system's colour scheme into the token set of the window (Theme.background, Theme.accent, ...,
// Theme.sheet, Theme.hairline), blends token changes over 200 ms, and gives the text scale and the
// text styles. Every colour of the kit comes from here.
//
// UI thread only; one per provider container.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantAnimation>
#include <QVariantList>
#include <QVariantMap>

#include "core/di/provider.h"
#include "core/theme/qlm_tokens.h"
#include "core/theme/theme_settings.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ThemeState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
  Q_PROPERTY(QString accentKey READ accentKey NOTIFY themeChanged)
  Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  /// The accents in list order for the theme in use: [{key, label (English), swatch}].
  Q_PROPERTY(QVariantList accents READ accents NOTIFY themeChanged)
  Q_PROPERTY(QColor accent READ accent NOTIFY tokensChanged)
  Q_PROPERTY(QColor background READ background NOTIFY tokensChanged)
  Q_PROPERTY(QColor surface READ surface NOTIFY tokensChanged)
  Q_PROPERTY(QColor surfaceStrong READ surfaceStrong NOTIFY tokensChanged)
  Q_PROPERTY(QColor dialogBackground READ dialogBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor menuBackground READ menuBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor sidebarBackground READ sidebarBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY tokensChanged)
  Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY tokensChanged)
  Q_PROPERTY(QColor textStrong READ textStrong NOTIFY tokensChanged)
  Q_PROPERTY(QColor textHint READ textHint NOTIFY tokensChanged)
  Q_PROPERTY(QColor trackInactive READ trackInactive NOTIFY tokensChanged)
  Q_PROPERTY(QColor divider READ divider NOTIFY tokensChanged)
  Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY tokensChanged)
  Q_PROPERTY(QColor artworkBorder READ artworkBorder NOTIFY tokensChanged)
  Q_PROPERTY(QColor danger READ danger NOTIFY tokensChanged)
  Q_PROPERTY(QColor onAccent READ onAccent NOTIFY tokensChanged)
  Q_PROPERTY(QColor cardBackground READ cardBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor raisedBackground READ raisedBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor separator READ separator NOTIFY tokensChanged)
  Q_PROPERTY(QColor pressedFill READ pressedFill NOTIFY tokensChanged)
  Q_PROPERTY(QColor controlFill READ controlFill NOTIFY tokensChanged)
  Q_PROPERTY(QColor hoverFill READ hoverFill NOTIFY tokensChanged)
  Q_PROPERTY(QColor glassBackground READ glassBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor noticeBackground READ noticeBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor noticeText READ noticeText NOTIFY tokensChanged)
  Q_PROPERTY(QColor glyphMuted READ glyphMuted NOTIFY tokensChanged)
  Q_PROPERTY(QColor selectionRing READ selectionRing NOTIFY tokensChanged)
  Q_PROPERTY(QColor tooltipBackground READ tooltipBackground NOTIFY tokensChanged)
  Q_PROPERTY(QColor sheet READ sheet NOTIFY tokensChanged)
  Q_PROPERTY(QColor sheetCard READ sheetCard NOTIFY tokensChanged)
  Q_PROPERTY(QColor sheetFill READ sheetFill NOTIFY tokensChanged)
  Q_PROPERTY(QColor hairline READ hairline NOTIFY tokensChanged)
  Q_PROPERTY(QColor accentTint READ accentTint NOTIFY tokensChanged)
  Q_PROPERTY(QColor scrollbarThumb READ scrollbarThumb NOTIFY tokensChanged)
  Q_PROPERTY(QColor shadowColor READ shadowColor NOTIFY tokensChanged)
  Q_PROPERTY(QColor readableOnAccent READ readableOnAccent NOTIFY tokensChanged)

 public:
  static constexpr int kBlendMs = 200;

  /// Not default-constructible on purpose: QML would make its own instance instead of calling create.
  explicit ThemeState(QObject* parent);
  static ThemeState* create(QQmlEngine* qml, QJSEngine* js);

  /// Shows `settings`: the dark set when the mode is Dark, or System while `systemDark`. A change
  /// of colours blends over 200 ms (at once when `animate` is false).
  void apply(const ThemeSettings& settings, bool systemDark, bool animate = true);

  bool dark() const { return target_.dark; }
  QString accentKey() const { return accentKey_; }
  double textScale() const { return textScale_; }
  QString fontFamily() const;
  QVariantList accents() const;
  /// The blended token set shown now, and the one the blend runs to.
  const QlmTokens& tokens() const { return tokens_; }
  const QlmTokens& targetTokens() const { return target_; }
  QColor accent() const { return tokens_.accent; }
  QColor background() const { return tokens_.background; }
  QColor surface() const { return tokens_.surface; }
  QColor surfaceStrong() const { return tokens_.surfaceStrong; }
  QColor dialogBackground() const { return tokens_.dialogBackground; }
  QColor menuBackground() const { return tokens_.menuBackground; }
  QColor sidebarBackground() const { return tokens_.sidebarBackground; }
  QColor textPrimary() const { return tokens_.textPrimary; }
  QColor textSecondary() const { return tokens_.textSecondary; }
  QColor textStrong() const { return tokens_.textStrong; }
  QColor textHint() const { return tokens_.textHint; }
  QColor trackInactive() const { return tokens_.trackInactive; }
  QColor divider() const { return tokens_.divider; }
  QColor textTertiary() const { return tokens_.textTertiary; }
  QColor artworkBorder() const { return tokens_.artworkBorder; }
  QColor danger() const { return tokens_.danger; }
  QColor onAccent() const { return tokens_.onAccent; }
  QColor cardBackground() const { return tokens_.cardBackground; }
  QColor raisedBackground() const { return tokens_.raisedBackground; }
  QColor separator() const { return tokens_.separator; }
  QColor pressedFill() const { return tokens_.pressedFill; }
  QColor controlFill() const { return tokens_.controlFill; }
  QColor hoverFill() const { return tokens_.hoverFill; }
  QColor glassBackground() const { return tokens_.glassBackground; }
  QColor noticeBackground() const { return tokens_.noticeBackground; }
  QColor noticeText() const { return tokens_.noticeText; }
  QColor glyphMuted() const { return tokens_.glyphMuted; }
  QColor selectionRing() const { return tokens_.selectionRing; }
  QColor tooltipBackground() const { return tokens_.tooltipBackground; }
  QColor sheet() const { return tokens_.sheet; }
  QColor sheetCard() const { return tokens_.sheetCard; }
  QColor sheetFill() const { return tokens_.sheetFill; }
  QColor hairline() const { return tokens_.hairline; }
  QColor accentTint() const { return tokens_.accentTint(); }
  QColor scrollbarThumb() const { return tokens_.scrollbarThumb(); }
  QColor shadowColor() const { return tokens_.shadowColor(); }
  QColor readableOnAccent() const { return tokens_.readableOnAccent(); }

  /// The text style `name`: {weight, size, colorToken, tabularFigures}.
  Q_INVOKABLE QVariantMap textStyle(const QString& name) const;
  /// Black or white, whichever reads on `color`.
  Q_INVOKABLE QColor readableForeground(const QColor& color) const;

 signals:
  void tokensChanged();
  void themeChanged();
  void textScaleChanged();

 private:
  QlmTokens from_;
  QlmTokens target_;
  QlmTokens tokens_;
  QString accentKey_;
  double textScale_ = 16.0 / 17.0;
  QVariantAnimation blend_;
};

/// The theme of the window, following the theme controller and the system's colour scheme.
std::shared_ptr<ThemeState> makeThemeState(ProviderContainer& container);

inline const Provider<ThemeState> themeStateProvider{"themeStateProvider", makeThemeState};

}  // namespace qlm
