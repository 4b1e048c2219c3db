#include "core/prefs/preference_store.h"

#include <qcoro/qcorofuture.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QtConcurrent>
#include <cerrno>
#include <cstdio>
#include <set>

#include "core/prefs/preference_file_read.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"

namespace qlm {

namespace {

// Moves a file that cannot be read as preferences aside, so that a later write cannot destroy it.
void setAside(const QString& path, const QString& reason) {
  const QString aside =
      path + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentSecsSinceEpoch());
  qCWarning(lcPrefs).noquote() << "prefs: unreadable preference file set aside as" << aside << ":" << reason;
  if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
    FileError::raise(QStringLiteral("set aside"), path, errno);
}

// Reads the file's object; an unreadable file is set aside and reads as empty. FileError with the
// system's reason when it cannot be read at all (a folder in its place, no permission, ...).
QJsonObject readFileContent(const QString& path) {
  if (!QFileInfo::exists(path)) return {};
  QString refusal;
  const std::optional<QByteArray> bytes = readPreferenceFile(path, refusal);
  if (!bytes) {
    setAside(path, refusal);
    return {};
  }
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
  if (doc.isObject()) return doc.object();
  // Well-formed JSON of another shape parses without an error to tell.
  setAside(path, error.error != QJsonParseError::NoError ? error.errorString()
                 : doc.isArray() ? QStringLiteral("it holds a JSON array, not an object")
                                 : QStringLiteral("it holds no JSON object"));
  return {};
}

// Puts in place of each reference to a side file the entry that the file holds; a reference whose
// file is missing or unreadable is dropped, as its value is gone. The names of the files read.
QStringList readSideFiles(QJsonObject& content, const QString& path) {
  const QFileInfo main(path);
  QStringList read;
  for (auto it = content.begin(); it != content.end();) {
    const std::optional<QString> name = PreferenceSideFiles::referencedBy(main.fileName(), it.value());
    if (!name) {
      ++it;
      continue;
    }
    const QJsonObject entry = readFileContent(main.absoluteDir().filePath(*name));
    if (decodePrefValue(entry)) {
      it.value() = entry;
      read << *name;
      ++it;
    } else {
      qCWarning(lcPrefs).noquote() << "prefs: the value of" << it.key() << "is lost, its file" << *name
                                   << "is missing or unreadable";
      it = content.erase(it);
    }
  }
  return read;
}

// The values that a write could not put on disk, each keeping its earlier value there, and why.
struct WithheldValues {
  std::set<QString> keys;
  std::exception_ptr failure;
};

// Ends a write: its caller hears of a failure that concerns its own values, the user of any (once).
// A free coroutine holding what it needs: the store may be gone when the worker is done.
Task<> awaitWrite(Task<WithheldValues> writing, QStringList keys,
                  std::shared_ptr<PreferenceWriteFailures> failures) {
  WithheldValues withheld;
  try {
    withheld = co_await writing;
  } catch (const std::exception& e) {
    failures->failed(e);
    throw;
  }
  if (!withheld.failure) co_return;
  try {
    std::rethrow_exception(withheld.failure);
  } catch (const std::exception& e) {
    failures->failed(e);
    for (const QString& key : keys)
      if (withheld.keys.count(key)) throw;
  }
}

}  // namespace

QString PreferenceStore::filePathIn(const QString& supportDir) {
  return QDir(supportDir).filePath(QLatin1String(kFileName));
}

std::shared_ptr<PreferenceStore> PreferenceStore::open(const QString& filePath, FileWriter writer) {
  QJsonObject content = readFileContent(filePath);
  QJsonObject onDisk = content;
  const QStringList sideFiles = readSideFiles(content, filePath);
  for (const QString& key : onDisk.keys())
    if (!content.contains(key)) onDisk.remove(key);
  PreferenceSideFiles::removeUnnamed(filePath, sideFiles);
  return std::make_shared<PreferenceStore>(filePath, std::move(content), std::move(writer), sideFiles,
                                           std::move(onDisk));
}

PreferenceStore::PreferenceStore(QString filePath, QJsonObject fileContent, FileWriter writer,
                                 const QStringList& sideFilesOnDisk, QJsonObject entriesOnDisk)
    : filePath_(std::move(filePath)),
      writer_(writer ? std::move(writer) : FileWriter(writeFileAtomically)),
      fileText_(QFileInfo(filePath_).fileName()),
      sideFiles_(filePath_, sideFilesOnDisk) {
  worker_.setMaxThreadCount(1);
  fileText_.assumeOnDisk(std::move(entriesOnDisk));
  for (auto it = fileContent.begin(); it != fileContent.end(); ++it) {
    if (auto v = decodePrefValue(it.value()))
      values_.emplace(it.key(), StoredPref{std::move(*v), ++lastRevision_});
    else
      unknownEntries_.insert(it.key(), it.value());
  }
}

PreferenceStore::~PreferenceStore() { worker_.waitForDone(); }

QStringList PreferenceStore::keys() const {
  QStringList result;
  for (const auto& entry : values_) result.append(entry.first);
  return result;
}

std::optional<PrefValue> PreferenceStore::value(const QString& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second.value;
}

void PreferenceStore::store(const QString& key, PrefValue value) {
  unknownEntries_.remove(key);
  values_.insert_or_assign(key, StoredPref{std::move(value), ++lastRevision_});
}

Task<> PreferenceStore::set(const QString& key, PrefValue value) {
  store(key, std::move(value));
  return writeFile({key});
}

Task<> PreferenceStore::setMany(std::vector<std::pair<QString, PrefValue>> values) {
  QStringList keys;
  for (auto& [key, value] : values) {
    store(key, std::move(value));
    keys << key;
  }
  return writeFile(std::move(keys));
}

Task<> PreferenceStore::remove(const QString& key) {
  unknownEntries_.remove(key);
  values_.erase(key);
  return writeFile({});
}

Task<> PreferenceStore::written() {
  // The one worker runs the writes in the order they were begun.
  return runOnWorker(worker_, [] {});
}

Task<> PreferenceStore::writeFile(QStringList keys) {
  // The snapshot is taken now, on the UI thread, as shared copies of the values; the single worker
  // turns the changed ones into text and writes the snapshots in order, so the file always ends
  // with the newest one. The kept texts are the worker's alone: the destructor waits for it.
  Task<WithheldValues> writing = runOnWorker(worker_, [this, values = values_, unknown = unknownEntries_] {
    PreferenceFiles files = fileText_.of(values, unknown);
    const UnwrittenSideFiles unwritten = sideFiles_.writeMissing(files.sides, writer_);
    WithheldValues withheld{{}, unwritten.failure};
    if (unwritten.failure) files = fileText_.withoutSideFiles(unwritten.names, withheld.keys);
    writer_(filePath_, files.main);
    fileText_.committed();
    sideFiles_.keepOnly(files.sides);
    return withheld;
  });
  return awaitWrite(std::move(writing), std::move(keys), failures_);
}

}  // namespace qlm
