#pragma once
// What the engines receive for an equalizer state: the audio filter graph of ten peaking filters,
// one half octave wide each, on 64-bit samples at 48 kHz, and a pre-gain folded into the volume.
// The numbers in the graph never depend on the locale.

#include <QString>

#include "core/playback/eq_state.h"

namespace qlm {

/// A graph that an engine accepting the equalizer's filters takes as it is (the start-up probe).
inline const QString kEqProbeChain =
    QStringLiteral("format=doublep:srate=48000,lavfi=[equalizer=f=1000:width_type=o:width=0.5:g=0.0]");

/// "format=doublep:srate=48000,lavfi=[equalizer=f=32:width_type=o:width=0.5:g=0.0,...]", each gain
/// with exactly one decimal.
QString buildAfChain(const EqGains& gains);

/// The gains with the boosts added: 64 Hz + 0.9 x bass, 125 Hz + bass, 250 Hz - 0.1 x bass,
/// 2 kHz + 0.4 x treble, 4 kHz + 0.5 x treble, 8 kHz + 0.45 x treble. Not clamped.
EqGains effectiveGains(const EqGains& gains, double bass, double treble);

/// preamp + treble + 0.05 x bass, clamped to -24..24 dB.
double globalGainDb(double preamp, double bass, double treble);

/// The band gains the engines get: `effectiveGains` held to the band range (-12..12 dB), so that a
/// boost never lifts a band beyond what its fader reaches.
EqGains engineBandGains(const EqGains& gains, double bass, double treble);

/// The pre-gain the engines get: `globalGainDb`, but never above the preamp, so that the boosts can
/// lower the level and never raise all bands on top of their own band gains. With the bands held
/// to their range, no setting lifts a full-scale signal by more than the user's preamp plus the
/// band's own gain.
double enginePreGainDb(double preamp, double bass, double treble);

/// A gain as the graph writes it: one decimal, halves rounded away from zero, "NaN" for a value
/// that is not a number.
QString formatChainGain(double gain);

}  // namespace qlm
