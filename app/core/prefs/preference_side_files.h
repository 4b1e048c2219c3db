#pragma once
// Values too large for the preference file itself (a saved queue of 100 000 ids is 4 MB of text)
// live in files of their own beside it, so that the many small writes (a playback position every
// 5 s) rewrite a few kilobytes instead of the large value each time. In the large value's place
// the preference file holds the entry {"file": "<name>"}; the named file holds the value's entry
// as a compact JSON document ({"texts": [...]}).
//
// A side file's name carries a digest of its key and content, so a new value never overwrites the
// file that the preference file on disk names: the side file is written first, the preference file
// then names it (the write's commit), and only then is the file it named before removed. A crash
// in between leaves the earlier pair whole, plus a file that no preference file names, which the
// next start removes.
//
// Not thread-safe: one owner at a time (the preference store's single worker).

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace qlm {

/// Replaces a file with the bytes, atomically. Throws FileError on failure.
using PreferenceFileWriter = std::function<void(const QString& path, const QByteArray& bytes)>;

/// One value's file beside the preference file.
struct PreferenceSideFile {
  QString name;      // a plain file name in the preference file's folder
  QByteArray bytes;  // the value's entry, a compact JSON document
};

/// The side files that a write could not put on disk, and the first failure.
struct UnwrittenSideFiles {
  std::set<QString> names;
  std::exception_ptr failure;
};

class PreferenceSideFiles {
 public:
  /// A value whose entry takes at least this many bytes goes to a file of its own.
  static constexpr qsizetype kMinBytes = 64 * 1024;

  /// The side file of `key` whose content is `entry` (the value's compact entry), for the
  /// preference file named `mainFileName`.
  static PreferenceSideFile fileFor(const QString& mainFileName, const QString& key, QByteArray entry);
  /// The entry that stands in the preference file for a value kept in the file `name`.
  static QJsonValue referenceTo(const QString& name);
  /// The side file that an entry of the preference file `mainFileName` names, when it is a
  /// reference to one; none for every other entry and for a name that is not one of this
  /// preference file's side files (a path, another folder's file).
  static std::optional<QString> referencedBy(const QString& mainFileName, const QJsonValue& entry);

  /// The side files of the preference file at `mainPath`; `onDisk` the ones its file names now.
  PreferenceSideFiles(const QString& mainPath, const QStringList& onDisk);

  QString pathOf(const QString& name) const;
  /// Writes those of `files` that are not on disk yet, through `writer`. A file that cannot be
  /// written (a large value on a nearly full disk) does not stop the others: those come back.
  UnwrittenSideFiles writeMissing(const std::vector<PreferenceSideFile>& files,
                                  const PreferenceFileWriter& writer);
  /// Once the preference file on disk names exactly `files`: removes every other side file that
  /// this owner wrote or found.
  void keepOnly(const std::vector<PreferenceSideFile>& files);
  /// Removes the side files of the preference file at `mainPath` that `inUse` does not name:
  /// those a crash left between a side file's write and the preference file's. Blocking; errors
  /// are ignored.
  static void removeUnnamed(const QString& mainPath, const QStringList& inUse);

 private:
  QString folder_;
  QString mainFileName_;
  std::set<QString> onDisk_;
};

}  // namespace qlm
