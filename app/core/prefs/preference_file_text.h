#pragma once
// The preference file's text, kept as one piece of text per key: a write encodes only the keys
// whose value changed since the last write and joins the kept pieces, so a small change costs the
// same whatever the size of the other values (a saved queue of 100 000 ids is 5 MB of text). The
// result is byte for byte the indented JSON document of all the entries, keys in the document's
// order, except that a value of PreferenceSideFiles::kMinBytes or more stands there as a reference
// to a file of its own (preference_side_files.h), made once per revision of the value.
//
// Not thread-safe: one owner at a time (the preference store's single worker).

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/prefs/pref_value.h"
#include "core/prefs/preference_side_files.h"

namespace qlm {

/// A value and the revision that set it; each change gets a new revision (from 1 on), so an equal
/// revision means the same value.
struct StoredPref {
  PrefValue value;
  quint64 revision = 0;
};

/// The preference file's bytes and the side files that it names.
struct PreferenceFiles {
  QByteArray main;
  std::vector<PreferenceSideFile> sides;
};

class PreferenceFileText {
 public:
  /// For the preference file named `mainFileName` (its side files' names start alike).
  explicit PreferenceFileText(QString mainFileName);

  /// The whole file for these values and the entries kept as read (the two have no key in
  /// common), with the side files of the large values. Forgets the pieces of keys that are in
  /// neither.
  PreferenceFiles of(const std::map<QString, StoredPref>& values, const QJsonObject& keptEntries);
  /// The document that `of` made last, except that each value kept in one of the side files
  /// `unwritten` stands as in the document last committed, or is left out when it was not there:
  /// a value whose file cannot be written keeps its earlier value on disk, and the small values
  /// beside it are written all the same. The keys kept back come in `withheld`.
  PreferenceFiles withoutSideFiles(const std::set<QString>& unwritten, std::set<QString>& withheld);
  /// The document made last is the one on disk now.
  void committed() { committed_ = made_; }
  /// Until a first document is committed, the entries of the file on disk (a reference to a side
  /// file as it stands there; only those whose side file was read).
  void assumeOnDisk(QJsonObject entries) { entriesOnDisk_ = std::move(entries); }

 private:
  struct Piece {
    quint64 revision = 0;  // 0: an entry kept as read, which never changes under its key
    QByteArray text;
    std::optional<PreferenceSideFile> side;
  };
  Piece valuePiece(const QString& key, const StoredPref& stored) const;
  /// The kept piece of `key` when its revision is `revision`, else `make()`.
  template <class Make>
  Piece pieceFor(const QString& key, quint64 revision, Make make) const;

  static PreferenceFiles documentOf(const std::map<QString, Piece>& pieces);
  /// The piece of `key` in the document on disk; none when it has no such key.
  std::optional<Piece> pieceOnDisk(const QString& key) const;

  QString mainFileName_;
  std::map<QString, Piece> pieces_;                    // the newest text of every key
  std::map<QString, Piece> made_;                      // the pieces of the document made last
  std::optional<std::map<QString, Piece>> committed_;  // the pieces of the document on disk
  QJsonObject entriesOnDisk_;                          // what was on disk before the first commit
};

}  // namespace qlm
