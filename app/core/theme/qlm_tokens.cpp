/*
 * Builds the dark and light token sets around an accent, blends two sets, and derives further
 * colours from a set's fields. The two builders fill the same fields with fixed colours, and only
 * the accent comes from the caller. A blend mixes the stored fields one by one, while the derived
 * colours are worked out from whichever set they are called on, blended or not. A new token
 * therefore needs a line in both builders and in the blend.
 */
#include "core/theme/qlm_tokens.h"

#include <cmath>

namespace qlm {

namespace {

// Works on 8-bit channels that are not premultiplied by alpha, so t = 0 and t = 1 give back
// exactly the 8-bit values of a and b. Halfway from black to white a channel is 127.5, which
// rounds to 128. t is not clamped: it must lie in 0 to 1, or a channel can leave 0 to 255 and the
// QColor becomes invalid.
QColor mix(const QColor& a, const QColor& b, double t) {
  auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  const QRgb p = a.rgba(), q = b.rgba();
  return QColor(channel(qRed(p), qRed(q)), channel(qGreen(p), qGreen(q)), channel(qBlue(p), qBlue(q)),
                channel(qAlpha(p), qAlpha(q)));
}

// Replaces the alpha rather than scaling it, so a translucent input does not come out fainter. `c`
// is a copy; the caller's token keeps its own alpha.
QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(alpha);
  return c;
}

}  // namespace

QlmTokens QlmTokens::darkSet(const QColor& accent) {
  QlmTokens t;
  t.dark = true;
  t.accent = accent;
  // The literals are 0xAARRGGBB. fromRgba keeps the alpha byte, which the QColor constructor
  // taking a QRgb would ignore and treat as opaque.
  t.background = QColor::fromRgba(0xFF000000);
  t.surface = QColor::fromRgba(0xFF1A1A1A);
  t.surfaceStrong = QColor::fromRgba(0xFF404040);
  t.dialogBackground = QColor::fromRgba(0xFF1D1B1E);
  t.menuBackground = QColor::fromRgba(0xFF292826);
  t.sidebarBackground = QColor::fromRgba(0xFF1D1B1E);
  t.textPrimary = QColor::fromRgba(0xFFFFFFFF);
  t.textSecondary = QColor::fromRgba(0xFF9C9C9C);
  t.textStrong = QColor::fromRgba(0xFFE8E8E8);
  t.textHint = QColor::fromRgba(0xFF9A9A9A);
  t.trackInactive = QColor::fromRgba(0xFF414141);
  t.divider = QColor::fromRgba(0xFF7E7E7E);
  t.textTertiary = QColor::fromRgba(0xFFA1A1A1);
  t.artworkBorder = QColor::fromRgba(0xFF777777);
  t.danger = QColor::fromRgba(0xFFFF3B30);
  // Fixed for the theme whatever the accent is; readableOnAccent() is the one that follows the
  // accent's luminance.
  t.onAccent = QColor::fromRgba(0xFF000000);
  t.cardBackground = QColor::fromRgba(0xFF1C1C1E);
  t.raisedBackground = QColor::fromRgba(0xFF2C2C2E);
  // This colour and the three fills below are translucent, so what lies beneath shows through:
  // 0x99 is 153 / 255, an alpha of 0.6.
  t.separator = QColor::fromRgba(0x99545458);
  t.pressedFill = QColor::fromRgba(0x5C787880);
  t.controlFill = QColor::fromRgba(0x3D767680);
  t.hoverFill = QColor::fromRgba(0x2E787880);
  t.glassBackground = QColor::fromRgba(0xFF202020);
  t.noticeBackground = QColor::fromRgba(0xFF515151);
  t.noticeText = QColor::fromRgba(0xFFFFFFFF);
  t.glyphMuted = QColor::fromRgba(0xFF636366);
  t.selectionRing = QColor::fromRgba(0xFF48484A);
  t.tooltipBackground = QColor::fromRgba(0xFF2C2C30);
  t.sheet = QColor::fromRgba(0xFF121214);
  t.sheetCard = QColor::fromRgba(0xFF1E1E21);
  t.sheetFill = QColor::fromRgba(0xFF2C2C30);
  // White at alpha 23 / 255, about 0.09, lightens the dark sheet beneath it; the light set uses
  // black to darken instead.
  t.hairline = QColor::fromRgba(0x17FFFFFF);
  return t;
}

QlmTokens QlmTokens::light(const QColor& accent) {
  QlmTokens t;
  t.dark = false;
  t.accent = accent;
  t.background = QColor::fromRgba(0xFFFFFFFF);
  t.surface = QColor::fromRgba(0xFFF1F1F1);
  t.surfaceStrong = QColor::fromRgba(0xFFB9B9B9);
  t.dialogBackground = QColor::fromRgba(0xFFF1F1F1);
  t.menuBackground = QColor::fromRgba(0xFFE3E3E3);
  t.sidebarBackground = QColor::fromRgba(0xFFF1F1F1);
  t.textPrimary = QColor::fromRgba(0xFF000000);
  t.textSecondary = QColor::fromRgba(0xFF434343);
  t.textStrong = QColor::fromRgba(0xFF161818);
  t.textHint = QColor::fromRgba(0xFF9A9A9A);
  t.trackInactive = QColor::fromRgba(0xFFD1D1D1);
  t.divider = QColor::fromRgba(0xFFC6C6C8);
  t.textTertiary = QColor::fromRgba(0xFF878787);
  t.artworkBorder = QColor::fromRgba(0xFF777777);
  t.danger = QColor::fromRgba(0xFFFF3B30);
  t.onAccent = QColor::fromRgba(0xFFFFFFFF);
  t.cardBackground = QColor::fromRgba(0xFFF2F2F7);
  t.raisedBackground = QColor::fromRgba(0xFFFFFFFF);
  // The translucent tokens here have lower alphas than in the dark set: 0x4A is 74 / 255, about
  // 0.29, against 0.6.
  t.separator = QColor::fromRgba(0x4A3C3C43);
  t.pressedFill = QColor::fromRgba(0x33787880);
  t.controlFill = QColor::fromRgba(0x1F767680);
  t.hoverFill = QColor::fromRgba(0x1A787880);
  t.glassBackground = QColor::fromRgba(0xFFFDFDFD);
  t.noticeBackground = QColor::fromRgba(0xFFB8B8B8);
  t.noticeText = QColor::fromRgba(0xFF292826);
  t.glyphMuted = QColor::fromRgba(0xFFAEAEB2);
  t.selectionRing = QColor::fromRgba(0xFFC7C7CC);
  t.tooltipBackground = QColor::fromRgba(0xFFFFFFFF);
  t.sheet = QColor::fromRgba(0xFFF2F2F7);
  t.sheetCard = QColor::fromRgba(0xFFFFFFFF);
  t.sheetFill = QColor::fromRgba(0xFFF2F2F7);
  t.hairline = QColor::fromRgba(0x14000000);
  return t;
}

// `r` starts with invalid colours, so a token left out below would be missing from every blended
// set, even at t = 0 or 1.
QlmTokens QlmTokens::lerp(const QlmTokens& other, double t) const {
  QlmTokens r;
  // A flag cannot be mixed, so it switches at the midpoint. The alphas of the derived colours
  // depend on it and jump there: accentTint() goes from 0.14 to 0.22 in a blend from light to
  // dark, while its base colour moves smoothly.
  r.dark = t >= 0.5 ? other.dark : dark;
  r.accent = mix(accent, other.accent, t);
  r.background = mix(background, other.background, t);
  r.surface = mix(surface, other.surface, t);
  r.surfaceStrong = mix(surfaceStrong, other.surfaceStrong, t);
  r.dialogBackground = mix(dialogBackground, other.dialogBackground, t);
  r.menuBackground = mix(menuBackground, other.menuBackground, t);
  r.sidebarBackground = mix(sidebarBackground, other.sidebarBackground, t);
  r.textPrimary = mix(textPrimary, other.textPrimary, t);
  r.textSecondary = mix(textSecondary, other.textSecondary, t);
  r.textStrong = mix(textStrong, other.textStrong, t);
  r.textHint = mix(textHint, other.textHint, t);
  r.trackInactive = mix(trackInactive, other.trackInactive, t);
  r.divider = mix(divider, other.divider, t);
  r.textTertiary = mix(textTertiary, other.textTertiary, t);
  r.artworkBorder = mix(artworkBorder, other.artworkBorder, t);
  r.danger = mix(danger, other.danger, t);
  r.onAccent = mix(onAccent, other.onAccent, t);
  r.cardBackground = mix(cardBackground, other.cardBackground, t);
  r.raisedBackground = mix(raisedBackground, other.raisedBackground, t);
  // Alpha is mixed like the other channels: halfway between the two themes it is 113.5, rounded to
  // 114.
  r.separator = mix(separator, other.separator, t);
  r.pressedFill = mix(pressedFill, other.pressedFill, t);
  r.controlFill = mix(controlFill, other.controlFill, t);
  r.hoverFill = mix(hoverFill, other.hoverFill, t);
  r.glassBackground = mix(glassBackground, other.glassBackground, t);
  r.noticeBackground = mix(noticeBackground, other.noticeBackground, t);
  r.noticeText = mix(noticeText, other.noticeText, t);
  r.glyphMuted = mix(glyphMuted, other.glyphMuted, t);
  r.selectionRing = mix(selectionRing, other.selectionRing, t);
  r.tooltipBackground = mix(tooltipBackground, other.tooltipBackground, t);
  r.sheet = mix(sheet, other.sheet, t);
  r.sheetCard = mix(sheetCard, other.sheetCard, t);
  r.sheetFill = mix(sheetFill, other.sheetFill, t);
  r.hairline = mix(hairline, other.hairline, t);
  return r;
}

QColor QlmTokens::accentTint() const { return withAlpha(accent, dark ? 0.22 : 0.14); }
QColor QlmTokens::scrollbarThumb() const { return withAlpha(textSecondary, dark ? 0.45 : 0.35); }
QColor QlmTokens::shadowColor() const { return withAlpha(Qt::black, dark ? 0.5 : 0.18); }
QColor QlmTokens::readableOnAccent() const { return readableForeground(accent); }

double relativeLuminance(const QColor& color) {
  // Undoes the sRGB transfer curve, linear near black and a power above, since the weights below
  // apply to light intensity and not to encoded values.
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  // The weights add up to 1, so black gives 0 and white 1. Alpha plays no part: a translucent
  // colour counts as if opaque.
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor readableForeground(const QColor& color) {
  // Green weighs most: the default accent 0xFF23BC57 has a luminance of about 0.37 and gets white,
  // and so does the light grey 0xFFBFBFBF at about 0.52.
  return relativeLuminance(color) > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace qlm
