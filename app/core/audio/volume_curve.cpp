/*
 * Limits volume and gain, and combines them with the fade into one engine volume.
 */
#include "core/audio/volume_curve.h"

#include <algorithm>
#include <cmath>

namespace qlm {

double clampUserVolume(double volume) { return std::clamp(volume, 0.0, 100.0); }

double clampPreGainDb(double db) { return std::clamp(db, kMinPreGainDb, kMaxPreGainDb); }

double engineVolume(double userVolume, double preGainDb, double fade) {
  // Volume 100 at 0 dB and fade 0.125 gives 50; at +24 dB unfaded, about 251.
  const double amplitude = std::clamp(fade * std::pow(10.0, preGainDb / 20.0), 0.0, kMaxAmplitude);
  return userVolume * std::cbrt(amplitude);
}

}  // namespace qlm
