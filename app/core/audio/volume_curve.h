#pragma once
// The mapping from the user's volume, the equalizer's pre-gain and a crossfade's fade factor to the
// engine's "volume" property. libmpv's volume scale is cubic (amplitude = (volume / 100)^3), so the
// cube root of the linear gain makes pre-gain and fade act linearly on the output amplitude while the
// user's 0..100 follows the cubic curve.

namespace qlm {

inline constexpr double kMinPreGainDb = -24.0;
inline constexpr double kMaxPreGainDb = 24.0;
/// Amplitude of +24 dB, the largest linear gain the engine is asked for.
inline constexpr double kMaxAmplitude = 15.848931924611133;  // 10^1.2

double clampUserVolume(double volume);
double clampPreGainDb(double db);

/// The engine volume for the user's volume (0..100), pre-gain in dB and a fade factor (0..1).
double engineVolume(double userVolume, double preGainDb, double fade);

}  // namespace qlm
