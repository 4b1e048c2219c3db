/*
 * Spreads the boosts over the bands, holds the results to the fader range and writes them as
 * filter text, with the overall level as a separate pre-gain.
 */
#include "core/playback/eq_filter_chain.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/audio/volume_curve.h"

namespace qlm {

QString formatChainGain(double gain) {
  if (std::isnan(gain)) return QStringLiteral("NaN");
  if (std::isinf(gain)) return gain > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (std::abs(gain) >= 1e21) return QString::number(gain, 'g', QLocale::FloatingPointShortest);
  // printf rounds exact halves to even (0.25 -> 0.2); the graph rounds them away from zero.
  return QString::number(std::round(gain * 10) / 10, 'f', 1);
}

QString buildAfChain(const EqGains& gains) {
  QStringList bands;
  for (int i = 0; i < kEqBandCount; ++i) {
    bands << QStringLiteral("equalizer=f=%1:width_type=o:width=0.5:g=%2")
                 .arg(QString::number(kEqBandFrequencies[i]), formatChainGain(gains[i]));
  }
  return QStringLiteral("format=doublep:srate=48000,lavfi=[") + bands.join(',') + ']';
}

EqGains effectiveGains(const EqGains& gains, double bass, double treble) {
  EqGains out = gains;
  out[1] += 0.9 * bass;
  out[2] += 1.0 * bass;
  out[3] += -0.1 * bass;
  out[6] += 0.4 * treble;
  out[7] += 0.5 * treble;
  out[8] += 0.45 * treble;
  return out;
}

double globalGainDb(double preamp, double bass, double treble) {
  return std::clamp(preamp + treble + 0.05 * bass, kMinPreGainDb, kMaxPreGainDb);
}

EqGains engineBandGains(const EqGains& gains, double bass, double treble) {
  EqGains out = effectiveGains(gains, bass, treble);
  // A boost on a raised band stops at the limit: 125 Hz at 5 dB with a bass of 10 would be 15 and
  // becomes 12.
  for (double& g : out) g = std::clamp(g, -kEqBandLimit, kEqBandLimit);
  return out;
}

double enginePreGainDb(double preamp, double bass, double treble) {
  // With a preamp of 0, a treble of 10 gives 0 dB instead of 10, while a treble of -10 still
  // lowers the level to -10 dB.
  return std::min(globalGainDb(preamp, bass, treble), preamp);
}

}  // namespace qlm
