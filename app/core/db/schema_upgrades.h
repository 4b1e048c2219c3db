#pragma once
// The steps that bring a library file from an older schema version to the current one. Each step
// moves the file to its `toVersion`; opening runs, in order, every step above the file's version.
// No step changes stored values: new columns take their defaults.

#include <vector>

#include "core/db/schema.h"

namespace qlm {

class DbConnection;

struct UpgradeStep {
  int toVersion;
  void (*apply)(DbConnection& connection);
  /// The whole schema that the step leaves, frozen when the version was released.
  const std::vector<TableDef>& schema;
};

const std::vector<UpgradeStep>& upgradeSteps();

/// Version 4: every table, column and index of the schema exists. A new file gets the whole
/// schema; a file of versions 1 to 3 gets the tables and columns it lacks, with their defaults.
void upgradeToVersion4(DbConnection& connection);

}  // namespace qlm
