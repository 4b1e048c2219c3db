#include "features/library/tag_edit/cover_picker.h"

#include "shared/widgets/file_dialog_task.h"

namespace qlm {

Task<std::optional<QString>> DesktopCoverPicker::pickImage(QString label) {
  // Some desktop dialogs match patterns case-sensitively: both spellings are listed.
  return runFileDialogForOne(folders_,
                             {.typeLabel = std::move(label),
                              .extensions = {"jpg", "jpeg", "png", "webp", "JPG", "JPEG", "PNG", "WEBP"}});
}

}  // namespace qlm
