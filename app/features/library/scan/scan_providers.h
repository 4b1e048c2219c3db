/*
 * Tells the container how to build the duration prober and the scan service, each from
 * dependencies read out of the same container. The scan service's factory reads
 * `durationProberProvider`, so building it relies on the first provider. The prober's link to the
 * play queue is made here, through its signal, and the prober itself does not refer to the queue.
 */
#pragma once
// The providers of the import pipeline and the duration prober.

#include "core/db/track_repository.h"
#include "core/playback/queue_controller.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/scan_service.h"
#include "shared/notices/notice_service.h"

namespace qlm {

inline const Provider<DurationProber> durationProberProvider{
    "durationProberProvider", [](ProviderContainer& c) {
      // The path lambda below captures this by reference, so the storage must outlive the prober.
      AppStorage& storage = c.read(appStorageProvider);
      auto prober =
          std::make_shared<DurationProber>(c.read(trackRepositoryProvider), c.read(clockProvider),
                                           [&storage](const QString& p) { return storage.resolve(p); });
      // The prober is both sender and context, so the connection ends with it; until then the
      // lambda keeps its own copy of the queue handle.
      QObject::connect(prober.get(), &DurationProber::durationMeasured, prober.get(),
                       [queue = c.shared(queueControllerProvider)](const QString& id, qint64 ms) {
                         queue->updateDuration(id, ms);
                       });
      return prober;
    }};

inline const Provider<ScanService> scanServiceProvider{
    "scanServiceProvider", [](ProviderContainer& c) {
      return std::make_shared<ScanService>(c.read(appStorageProvider), c.read(realmProvider),
                                           c.read(artworkStoreProvider), c.read(noticeServiceProvider),
                                           c.read(durationProberProvider), c.read(analyticsProvider));
    }};

}  // namespace qlm
