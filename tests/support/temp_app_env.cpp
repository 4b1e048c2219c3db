/*
 * Redirects the two app data variables for the whole process, so create it before anything reads
 * the folders, and destroy instances in reverse order.
 */
#include "support/temp_app_env.h"

namespace qlm::test {

TempAppEnv::TempAppEnv()
    : savedAppData_(qgetenv("APPDATA")),
      savedLocalAppData_(qgetenv("LOCALAPPDATA")),
      hadAppData_(qEnvironmentVariableIsSet("APPDATA")),
      hadLocalAppData_(qEnvironmentVariableIsSet("LOCALAPPDATA")) {
  qputenv("APPDATA", (dir_.path() + "/roaming").toUtf8());
  qputenv("LOCALAPPDATA", (dir_.path() + "/local").toUtf8());
}

TempAppEnv::~TempAppEnv() {
  // qgetenv() gives an empty value for an unset variable too, so the flag decides between
  // restoring and removing.
  if (hadAppData_)
    qputenv("APPDATA", savedAppData_);
  else
    qunsetenv("APPDATA");
  if (hadLocalAppData_)
    qputenv("LOCALAPPDATA", savedLocalAppData_);
  else
    qunsetenv("LOCALAPPDATA");
}

}  // namespace qlm::test
