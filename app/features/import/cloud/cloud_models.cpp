/*
 * Gives a drive entry its readable text and a hash over the same four fields that its defaulted
 * equality compares.
 */
#include "features/import/cloud/cloud_models.h"

#include <QHashFunctions>

namespace qlm {

QString CloudEntry::toString() const {
  const QString detail = isFolder ? QStringLiteral("folder") : QStringLiteral("%1 B").arg(size);
  return QStringLiteral("CloudEntry(%1, %2)").arg(name, detail);
}

size_t qHash(const CloudEntry& entry, size_t seed) {
  return qHashMulti(seed, entry.id, entry.name, entry.isFolder, entry.size);
}

}  // namespace qlm
