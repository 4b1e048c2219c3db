#pragma once
// Points APPDATA and LOCALAPPDATA into a fresh temporary folder while it lives, so a test never
// touches the user's own data; the previous values come back when it is destroyed.

#include <QTemporaryDir>

#include "core/storage/app_folders.h"

namespace qlm::test {

class TempAppEnv {
 public:
  TempAppEnv();
  ~TempAppEnv();
  TempAppEnv(const TempAppEnv&) = delete;
  TempAppEnv& operator=(const TempAppEnv&) = delete;

  /// The temporary folder that holds "roaming" (APPDATA) and "local" (LOCALAPPDATA).
  QString root() const { return dir_.path(); }
  AppFolders folders() const { return AppFolders::fromEnvironment(); }

 private:
  QTemporaryDir dir_;
  QByteArray savedAppData_, savedLocalAppData_;
  bool hadAppData_, hadLocalAppData_;
};

}  // namespace qlm::test
