#pragma once
// How the engines run the equalizer's filter graph: on the filtering thread alone. libavfilter
// spreads each filter of a graph over every processor by default, and for ten small filters on
// audio frames the hand-offs between threads cost more than the filtering itself: playing with
// the equalizer on took 3.4 times the CPU of playing without it, and 2 times on one thread.

#include <QString>

namespace qlm {

/// `chain` with each "lavfi=[graph]" entry written as "lavfi=graph=[graph]:o=[threads=1]"; other
/// entries, and lavfi entries that carry options of their own, are left as they are.
QString withSingleThreadedGraphs(const QString& chain);

}  // namespace qlm
