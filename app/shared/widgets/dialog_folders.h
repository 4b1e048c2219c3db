#pragma once
// Where a file or folder dialog that names no folder of its own opens: where the user last picked
// something in one, across starts, while that folder is there; before any pick, the user's music
// folder, or the home folder where there is none. Never the folder the program was started from.

#include <QString>
#include <QStringList>
#include <memory>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"

namespace qlm {

class DialogFolders {
 public:
  /// The preference that holds the folder of the last pick.
  static constexpr const char* kPreferenceKey = "file_dialog_folder";

  explicit DialogFolders(std::shared_ptr<PreferenceStore> preferences);

  QString startFolder() const;
  /// Keeps the folder of `picked`: the folder itself when a folder was picked, else the one that
  /// holds the first file. Nothing picked keeps the folder as it was.
  void remember(const QStringList& picked, bool pickedFolder);

 private:
  std::shared_ptr<PreferenceStore> preferences_;
};

inline const Provider<DialogFolders> dialogFoldersProvider{
    "dialogFoldersProvider", [](ProviderContainer& c) {
      return std::make_shared<DialogFolders>(c.shared(sharedPreferencesProvider));
    }};

}  // namespace qlm
