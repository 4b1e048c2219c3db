/*
 * Turns dropped paths, picked files or a picked folder into one scan request, tagged with a word
 * for where the paths came from. The scan is a function passed in, so the service itself needs no
 * scan service; makeImportService() ties it to the real one and to the desktop's dialogs.
 */
#include "features/import/import_service.h"

#include "core/audio/audio_file_types.h"
#include "core/l10n/tr.h"
#include "core/utils/task.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/scan/scan_service.h"

namespace qlm {

ImportService::ImportService(ScanWhenFree scan, std::shared_ptr<FilePicker> picker)
    : scan_(std::move(scan)), picker_(std::move(picker)) {}

Task<> ImportService::importDropped(QStringList paths) {
  co_await scan_(std::move(paths), QString::fromLatin1("drop"));
}

Task<> ImportService::pickAndImportFiles() {
  const QStringList files = co_await picker_->pickFiles(qlm::tr("Audio"), importableAudioExtensions());
  // A cancelled dialog ends here, so no scan is requested with an empty list.
  if (files.isEmpty()) co_return;
  co_await scan_(files, QString::fromLatin1("files"));
}

Task<> ImportService::pickAndImportFolder() {
  const auto folder = co_await picker_->pickFolder();
  if (!folder) co_return;
  QStringList paths;  // (a braced list here trips GCC 12's coroutine lowering)
  paths.append(*folder);
  co_await scan_(std::move(paths), QString::fromLatin1("folder"));
}

std::shared_ptr<ImportService> makeImportService(ProviderContainer& c) {
  return std::make_shared<ImportService>(
      [scan = c.shared(scanServiceProvider)](QStringList paths, QString source) {
        return scan->scanWhenFree(std::move(paths), std::move(source));
      },
      std::make_shared<DesktopFilePicker>(c.shared(dialogFoldersProvider)));
}

}  // namespace qlm
