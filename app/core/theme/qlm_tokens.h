#pragma once
// The design tokens: the accent and the 28 colours of the light and dark themes, the sheet palette
// of dialogs, sheets, popovers and menus (sheet, sheetCard, sheetFill, hairline), and the derived
// colours. A value type; QML reads the current, animated set as Theme.tokens.

#include <QColor>
#include <QObject>

namespace qlm {

struct QlmTokens {
  Q_GADGET
  Q_PROPERTY(bool dark MEMBER dark CONSTANT)
  Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
  Q_PROPERTY(QColor background MEMBER background CONSTANT)
  Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
  Q_PROPERTY(QColor surfaceStrong MEMBER surfaceStrong CONSTANT)
  Q_PROPERTY(QColor dialogBackground MEMBER dialogBackground CONSTANT)
  Q_PROPERTY(QColor menuBackground MEMBER menuBackground CONSTANT)
  Q_PROPERTY(QColor sidebarBackground MEMBER sidebarBackground CONSTANT)
  Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
  Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
  Q_PROPERTY(QColor textStrong MEMBER textStrong CONSTANT)
  Q_PROPERTY(QColor textHint MEMBER textHint CONSTANT)
  Q_PROPERTY(QColor trackInactive MEMBER trackInactive CONSTANT)
  Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
  Q_PROPERTY(QColor textTertiary MEMBER textTertiary CONSTANT)
  Q_PROPERTY(QColor artworkBorder MEMBER artworkBorder CONSTANT)
  Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
  Q_PROPERTY(QColor onAccent MEMBER onAccent CONSTANT)
  Q_PROPERTY(QColor cardBackground MEMBER cardBackground CONSTANT)
  Q_PROPERTY(QColor raisedBackground MEMBER raisedBackground CONSTANT)
  Q_PROPERTY(QColor separator MEMBER separator CONSTANT)
  Q_PROPERTY(QColor pressedFill MEMBER pressedFill CONSTANT)
  Q_PROPERTY(QColor controlFill MEMBER controlFill CONSTANT)
  Q_PROPERTY(QColor hoverFill MEMBER hoverFill CONSTANT)
  Q_PROPERTY(QColor glassBackground MEMBER glassBackground CONSTANT)
  Q_PROPERTY(QColor noticeBackground MEMBER noticeBackground CONSTANT)
  Q_PROPERTY(QColor noticeText MEMBER noticeText CONSTANT)
  Q_PROPERTY(QColor glyphMuted MEMBER glyphMuted CONSTANT)
  Q_PROPERTY(QColor selectionRing MEMBER selectionRing CONSTANT)
  Q_PROPERTY(QColor tooltipBackground MEMBER tooltipBackground CONSTANT)
  Q_PROPERTY(QColor sheet MEMBER sheet CONSTANT)
  Q_PROPERTY(QColor sheetCard MEMBER sheetCard CONSTANT)
  Q_PROPERTY(QColor sheetFill MEMBER sheetFill CONSTANT)
  Q_PROPERTY(QColor hairline MEMBER hairline CONSTANT)
  Q_PROPERTY(QColor accentTint READ accentTint CONSTANT)
  Q_PROPERTY(QColor scrollbarThumb READ scrollbarThumb CONSTANT)
  Q_PROPERTY(QColor shadowColor READ shadowColor CONSTANT)
  Q_PROPERTY(QColor readableOnAccent READ readableOnAccent CONSTANT)

 public:
  bool dark = true;
  QColor accent;
  QColor background;
  QColor surface;
  QColor surfaceStrong;
  QColor dialogBackground;
  QColor menuBackground;
  QColor sidebarBackground;
  QColor textPrimary;
  QColor textSecondary;
  QColor textStrong;
  QColor textHint;
  QColor trackInactive;
  QColor divider;
  QColor textTertiary;
  QColor artworkBorder;
  QColor danger;
  QColor onAccent;
  QColor cardBackground;
  QColor raisedBackground;
  QColor separator;
  QColor pressedFill;
  QColor controlFill;
  QColor hoverFill;
  QColor glassBackground;
  QColor noticeBackground;
  QColor noticeText;
  QColor glyphMuted;
  QColor selectionRing;
  QColor tooltipBackground;
  QColor sheet;
  QColor sheetCard;
  QColor sheetFill;
  QColor hairline;

  static QlmTokens light(const QColor& accent);
  static QlmTokens darkSet(const QColor& accent);

  /// Each colour interpolated per channel towards `other`; `dark` is the other's from t = 0.5.
  QlmTokens lerp(const QlmTokens& other, double t) const;

  /// The accent at alpha 0.22 (dark) or 0.14 (light).
  QColor accentTint() const;
  /// textSecondary at alpha 0.45 (dark) or 0.35 (light).
  QColor scrollbarThumb() const;
  /// The dialog shadow's colour: black at 0.5 (dark) or 0.18 (light); offset (0, 10), blur 30.
  QColor shadowColor() const;
  QColor readableOnAccent() const;

  bool operator==(const QlmTokens&) const = default;
};

/// The theme of one brightness around an accent colour: the light or the dark token set.
inline QlmTokens buildQlmTheme(bool dark, const QColor& accent) {
  return dark ? QlmTokens::darkSet(accent) : QlmTokens::light(accent);
}

/// Black when the colour's relative luminance (WCAG 2) is above 0.6, else white.
QColor readableForeground(const QColor& color);
/// The relative luminance of a colour (WCAG 2, sRGB).
double relativeLuminance(const QColor& color);

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::QlmTokens)
