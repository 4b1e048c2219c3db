#pragma once
// How the engines keep a tiny file from crashing libmpv at a speed other than 1x. At such a speed
// libmpv puts its tempo filter (scaletempo2) behind the filter chain, and that filter reads through
// a null pointer when a whole file holds only a few milliseconds of audio (a WAV of one sample
// frame, say): libmpv's core thread dies and takes the player with it, again at every start, as
// the speed is kept. While the speed is not 1x, the chain therefore ends with a filter that pads a
// file shorter than 50 ms with silence up to that length; longer files pass through unchanged, so
// gapless playback is untouched. At 1x no tempo filter runs, and the chain is left as it is.

#include <QString>

namespace qlm {

/// The "af" value for the user's `chain` (already in the engine's form) at playback `rate`.
QString filterChainForRate(const QString& chain, double rate);

/// Whether `rate` needs the padding, so that a change of rate across 1x also changes the chain.
bool rateNeedsPadding(double rate);

/// `readBack` (the engine's "af" as libmpv prints it) without the padding entry.
QString withoutPadding(const QString& readBack);

}  // namespace qlm
