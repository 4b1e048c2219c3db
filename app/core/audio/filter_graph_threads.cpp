/*
 * Walks the chain from one "lavfi=[" to the next, copying the text between; without another
 * complete entry, the rest is copied as it stands.
 */
#include "core/audio/filter_graph_threads.h"

namespace qlm {

QString withSingleThreadedGraphs(const QString& chain) {
  static const QString entry = QStringLiteral("lavfi=[");
  QString out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype start = chain.indexOf(entry, from);
    const bool entryStart = start == 0 || (start > 0 && chain[start - 1] == ',');
    const qsizetype end = start < 0 ? -1 : chain.indexOf(']', start + entry.size());
    if (start < 0 || end < 0) break;
    // The closing bracket must end the chain or precede a comma: "lavfi=[a]:o=[b]" is copied up to
    // its first bracket, the rest later.
    if (!entryStart || (end + 1 < chain.size() && chain[end + 1] != ',')) {
      out += chain.mid(from, end + 1 - from);
    } else {
      const QString graph = chain.mid(start + entry.size(), end - start - entry.size());
      out += chain.mid(from, start - from) + QStringLiteral("lavfi=graph=[") + graph +
             QStringLiteral("]:o=[threads=1]");
    }
    from = end + 1;
  }
  return out + chain.mid(from);
}

}  // namespace qlm
