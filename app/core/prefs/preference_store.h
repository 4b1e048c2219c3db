#pragma once
// The preference store: every user setting as a typed value under a text key, kept in memory and
// in the JSON file "preferences.json" of the support folder. Reads are synchronous from memory;
// each write updates memory at once and then replaces the whole file atomically on a worker
// thread (one write at a time, in order), completing when the file is on disk. The worker keeps
// each key's text and encodes only the values changed since its last write, so a small change
// does not re-encode a large value beside it; a large value lives in a file of its own beside the
// preference file, written only when it changed (preference_side_files.h), so a small change does
// not rewrite it either. A large value whose file cannot be written (a nearly full disk) keeps its
// earlier value on disk, and the small values beside it are written all the same; a write that
// fails is told to the user once (preference_write_failures.h). Entries of the file that this
// version does not understand are kept and written back unchanged.
//
// Only regular files of a bounded size are read (preference_file_read.h): anything else in the
// place of the file or a side file is set aside like a file that cannot be parsed.
//
// UI thread only. Opened once at start-up and kept until the process ends; the provider is fixed.

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QJsonObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

#include "core/di/provider.h"
#include "core/prefs/pref_value.h"
#include "core/prefs/preference_file_text.h"
#include "core/prefs/preference_side_files.h"
#include "core/prefs/preference_write_failures.h"
#include "core/utils/task.h"

namespace qlm {

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.json";
  /// Replaces a file (the preference file or a side file) with the bytes; runs on the store's
  /// worker. Throws FileError on failure.
  using FileWriter = PreferenceFileWriter;

  /// The preference file's path in a support folder.
  static QString filePathIn(const QString& supportDir);

  /// Reads the file and the side files it names (synchronously, never waiting on them). No file
  /// gives an empty store. A file that cannot be parsed, is not a regular file or is far too large
  /// is renamed aside to "<name>.corrupt-<time>" (so nothing is lost) and the store starts empty;
  /// so is a side file, whose key is then absent, as it is when its side file is missing. Side
  /// files that the file does not name (left by a crash) are removed.
  static std::shared_ptr<PreferenceStore> open(const QString& filePath, FileWriter writer = {});

  /// `fileContent` holds the values themselves; `sideFilesOnDisk` names the side files that the
  /// preference file on disk names now, and `entriesOnDisk` holds that file's entries as they
  /// stand there (its references to them).
  PreferenceStore(QString filePath, QJsonObject fileContent, FileWriter writer,
                  const QStringList& sideFilesOnDisk = {}, QJsonObject entriesOnDisk = {});
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  const QString& filePath() const { return filePath_; }
  bool isEmpty() const { return values_.empty(); }
  bool contains(const QString& key) const { return values_.count(key) != 0; }
  QStringList keys() const;

  std::optional<PrefValue> value(const QString& key) const;
  /// Typed reads: none when the key is absent or holds a value of another type.
  std::optional<QString> getString(const QString& key) const { return get<QString>(key); }
  std::optional<qint64> getInt(const QString& key) const { return get<qint64>(key); }
  std::optional<double> getDouble(const QString& key) const { return get<double>(key); }
  std::optional<bool> getBool(const QString& key) const { return get<bool>(key); }
  std::optional<QStringList> getStringList(const QString& key) const { return get<QStringList>(key); }

  /// Writes complete when the file holds the new value and throw FileError when it could not be
  /// written; the value stays in memory either way and reaches the file with the next write. A
  /// write whose own values are on disk completes, even when a large value of another write could
  /// still not be put beside them.
  Task<> set(const QString& key, PrefValue value);
  Task<> setString(const QString& key, const QString& v) { return set(key, v); }
  Task<> setInt(const QString& key, qint64 v) { return set(key, v); }
  Task<> setDouble(const QString& key, double v) { return set(key, v); }
  Task<> setBool(const QString& key, bool v) { return set(key, v); }
  Task<> setStringList(const QString& key, const QStringList& v) { return set(key, v); }
  /// Several values in one write of the file, in the given order.
  Task<> setMany(std::vector<std::pair<QString, PrefValue>> values);
  Task<> remove(const QString& key);
  /// Completes once every write begun before it has ended, whatever its outcome.
  Task<> written();

  /// Where the one notice of a failing write goes (a failure before this is told now).
  void tellWriteFailuresTo(UserNotices& notices) { failures_->tellTo(notices); }

 private:
  template <class T>
  std::optional<T> get(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second.value)) return *v;
    return std::nullopt;
  }
  void store(const QString& key, PrefValue value);
  /// Writes the file for the values of `keys` (and every other value as it is now).
  Task<> writeFile(QStringList keys);

  QString filePath_;
  FileWriter writer_;
  std::map<QString, StoredPref> values_;
  quint64 lastRevision_ = 0;
  QJsonObject unknownEntries_;
  PreferenceFileText fileText_;    // the worker's alone
  PreferenceSideFiles sideFiles_;  // the worker's alone
  std::shared_ptr<PreferenceWriteFailures> failures_ = std::make_shared<PreferenceWriteFailures>();
  QThreadPool worker_;
};

inline const Provider<PreferenceStore> sharedPreferencesProvider{"sharedPreferencesProvider"};

}  // namespace qlm
