#pragma once
// Where the project's sources are, for tests that read a fixture script or a QML page from them:
// the folder the build was configured from, so that a test finds them from any working folder.
// QLM_SOURCE_DIR in the environment wins (a test binary run from another checkout's build).

#include <QString>

namespace qlm::test {

inline QString sourceDir() {
  const QString fromEnvironment = qEnvironmentVariable("QLM_SOURCE_DIR");
  return fromEnvironment.isEmpty() ? QStringLiteral(QLM_TEST_SOURCE_DIR) : fromEnvironment;
}

}  // namespace qlm::test
