/*
 * Defines the cloudLog category, which logging rules address as "qlm.cloud".
 */
#include "features/import/cloud/cloud_log.h"

namespace qlm {

Q_LOGGING_CATEGORY(cloudLog, "qlm.cloud")

}  // namespace qlm
