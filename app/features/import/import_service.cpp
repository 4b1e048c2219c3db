#include "features/import/import_service.h"

namespace qlm {

namespace {
const QStringList kAudioExtensions{"mp3", "flac", "wav", "m4a", "aac", "aiff", "aif", "ogg", "opus"};
}

ImportService::ImportService(ScanWhenFree scan, std::shared_ptr<FilePicker> picker)
    : scan_(std::move(scan)), picker_(std::move(picker)) {}

QCoro::Task<> ImportService::importDropped(QStringList paths) {
  co_await scan_(std::move(paths), QString::fromLatin1("drop"));
}

QCoro::Task<> ImportService::pickAndImportFiles() {
  const QStringList files = co_await picker_->pickFiles(QString::fromLatin1("Audio"), kAudioExtensions);
  if (files.isEmpty()) co_return;
  co_await scan_(files, QString::fromLatin1("files"));
}

QCoro::Task<> ImportService::pickAndImportFolder() {
  const auto folder = co_await picker_->pickFolder();
  if (!folder) co_return;
  QStringList paths;  // (a braced list here trips GCC 12's coroutine lowering)
  paths.append(*folder);
  co_await scan_(std::move(paths), QString::fromLatin1("folder"));
}

}  // namespace qlm
