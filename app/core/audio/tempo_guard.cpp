#include "core/audio/tempo_guard.h"

namespace qlm {
namespace {

// Labelled, so that it is found again in libmpv's own print of the chain; always last.
const QString kLabel = QStringLiteral("@shortpad:");
const QString kPadding = kLabel + QStringLiteral("lavfi=graph=[apad=whole_dur=0.05]:o=[threads=1]");

}  // namespace

bool rateNeedsPadding(double rate) { return rate != 1.0; }

QString filterChainForRate(const QString& chain, double rate) {
  if (!rateNeedsPadding(rate)) return chain;
  return chain.isEmpty() ? kPadding : chain + ',' + kPadding;
}

QString withoutPadding(const QString& readBack) {
  const qsizetype at = readBack.indexOf(kLabel);
  if (at < 0) return readBack;
  return readBack.left(at > 0 && readBack[at - 1] == ',' ? at - 1 : at);
}

}  // namespace qlm
