#pragma once
// Finding an Android phone that shares, and the retry rule of a run's first upload: the two
// network rules of a phone-share run that depend on time. The controller gives them its staleness
// test, so a run that was cancelled or replaced stops searching at once. UI thread only.

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qlm {

/// For each local address of four dotted parts, its network's first address (the parts but the
/// last, then 1), in order, without the address itself and without repeats: where the phone of a
/// hotspot network lies.
QStringList hotspotHosts(const QStringList& localAddresses);

struct PhoneSearch {
  /// Whether a phone answers at the address (a new client per ping).
  std::function<Task<bool>(QString address)> ping;
  /// True once the run that searches was cancelled or replaced.
  std::function<bool()> stale;
  /// Called with the phone's address when it answered, unless the run went stale meanwhile.
  std::function<void(const QString& address)> found;
  Clock* clock = nullptr;
  qint64 retryGapMs = 1000;
  int passes = 7;
};

/// Pings the typed address, or when it is empty the hotspot hosts of the local addresses, up to
/// `passes` times with a pause after each pass; the address that answered, or none.
Task<std::optional<QString>> findPhone(QString typedAddress, QStringList localAddresses, PhoneSearch search);

/// Runs `attempt`; when it is the first upload of a run and it fails at the connection level,
/// tries again up to 9 more times, `retryGapMs` apart. Any other failure, a refusal by status and
/// a time-out go to the caller at once.
Task<void> uploadWithRetry(std::function<Task<void>()> attempt, bool first, Clock& clock,
                           qint64 retryGapMs = 1000);

}  // namespace qlm
