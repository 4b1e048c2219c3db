/*
 * Answers both pick requests through the shared file dialog helpers, handing each the same
 * `folders_`; the mode tells them apart, and only files carry a filter.
 */
#include "features/import/file_picker.h"

#include "shared/widgets/file_dialog_task.h"

namespace qlm {

Task<QStringList> DesktopFilePicker::pickFiles(QString filterLabel, QStringList extensions) {
  return runFileDialog(folders_, {.mode = FileDialogMode::someFiles,
                                  .typeLabel = std::move(filterLabel),
                                  .extensions = std::move(extensions)});
}

Task<std::optional<QString>> DesktopFilePicker::pickFolder() {
  return runFileDialogForOne(folders_, {.mode = FileDialogMode::folder});
}

}  // namespace qlm
