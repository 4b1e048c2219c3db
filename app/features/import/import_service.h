#pragma once
// The import entry of the local sources: dropped paths, picked files and a picked folder each
// become one scan of the library's import pipeline, with the source tags "drop", "files" and
// "folder". The scan reports its own results and errors; this service adds none.

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/import/file_picker.h"

namespace qlm {

class ImportService {
 public:
  /// Scans the paths with the source tag once the scan service is free; completes when it ran.
  using ScanWhenFree = std::function<Task<>(QStringList paths, QString source)>;

  ImportService(ScanWhenFree scan, std::shared_ptr<FilePicker> picker);

  Task<> importDropped(QStringList paths);
  /// The file dialog for several audio files; a cancelled dialog scans nothing.
  Task<> pickAndImportFiles();
  /// The folder dialog; the import pipeline expands the folder.
  Task<> pickAndImportFolder();

 private:
  ScanWhenFree scan_;
  std::shared_ptr<FilePicker> picker_;
};

/// The service over the library's scan service and the desktop's dialogs.
std::shared_ptr<ImportService> makeImportService(ProviderContainer& c);
inline const Provider<ImportService> importServiceProvider{"importServiceProvider", makeImportService};

}  // namespace qlm
