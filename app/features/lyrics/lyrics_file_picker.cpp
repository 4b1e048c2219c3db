/*
 * Picks a single lyrics file through the shared file dialog task, limited to two extensions.
 */
#include "features/lyrics/lyrics_file_picker.h"

#include "core/l10n/tr.h"
#include "shared/widgets/file_dialog_task.h"

namespace qlm {

Task<std::optional<QString>> DesktopLyricsFilePicker::pickLyricsFile() {
  return runFileDialogForOne(folders_, {.typeLabel = qlm::tr("Lyrics"), .extensions = {"lrc", "txt"}});
}

}  // namespace qlm
