/*
 * Passes on the folders that the engine's data-folder rules give for an environment;
 * dataFoldersFor and localDataRootFor do the path work.
 */
#include "core/storage/app_folders.h"

#include "engine/data_folders.h"

namespace qlm {

AppFolders AppFolders::fromEnvironment(const QProcessEnvironment& env) {
  DataFolders folders = dataFoldersFor(env);
  return AppFolders(std::move(folders.support), std::move(folders.local));
}

QString AppFolders::localRootFor(const QString& folder, const QProcessEnvironment& env) {
  return localDataRootFor(folder, env);
}

}  // namespace qlm
