/*
 * Holds the one fixed list of accents, built on the first call and shared from then on, and finds
 * its entries by scanning for an exact, case-sensitive key.
 */
#include "core/theme/qlm_accent.h"

#include "core/l10n/tr.h"

namespace qlm {

QColor QlmAccent::swatchFor(bool dark) const {
  // The sample may differ from the applied colour: "plain" shows black here but applies
  // 0xFF404040.
  if (!dark) return lightSwatch.isValid() ? lightSwatch : color;
  return darkSwatch.isValid() ? darkSwatch : colorFor(true);
}

const QList<QlmAccent>& qlmAccents() {
  auto plain = [](const char* key, const QString& label, QRgb rgb) {
    // The empty dark and swatch fields make the getters fall back to `label` and `color`.
    return QlmAccent{key, label, QColor::fromRgba(rgb), {}, {}, {}, {}};
  };
  static const QList<QlmAccent> accents{
      plain("appGreen", QLM_TR_NOOP("Default"), 0xFF23BC57),
      QlmAccent{"plain", QLM_TR_NOOP("Light Default"), QColor::fromRgba(0xFF404040),
                QLM_TR_NOOP("Dark Default"), QColor::fromRgba(0xFFBFBFBF), QColor(Qt::black),
                QColor(Qt::white)},
      plain("green", QLM_TR_NOOP("Green"), 0xFF6AA440),
      plain("red", QLM_TR_NOOP("Red"), 0xFFFB0700),
      plain("yellow", QLM_TR_NOOP("Yellow"), 0xFFF0A73F),
      plain("pink", QLM_TR_NOOP("Pink"), 0xFFE04C67),
      plain("orange", QLM_TR_NOOP("Orange"), 0xFFFD5800),
      plain("magenta", QLM_TR_NOOP("Magenta"), 0xFFD639CC),
      plain("blue", QLM_TR_NOOP("Blue"), 0xFF3D86F7),
      plain("purple", QLM_TR_NOOP("Purple"), 0xFF8821F4),
      plain("paste", QLM_TR_NOOP("Paste"), 0xFF50AFAB),
  };
  return accents;
}

const QlmAccent& accentByKey(const QString& key) {
  for (const auto& accent : qlmAccents())
    if (accent.key == key) return accent;
  // A stored key that was since renamed or removed ends here, so the first entry must stay the
  // default.
  return qlmAccents().first();
}

bool isAccentKey(const QString& key) {
  for (const auto& accent : qlmAccents())
    if (accent.key == key) return true;
  return false;
}

}  // namespace qlm
