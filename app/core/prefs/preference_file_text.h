#pragma once
// The preference file's text, kept as one piece of text per key: a write encodes only the keys
// whose value changed since the last write and joins the kept pieces, so a small change costs the
// same whatever the size of the other values (a saved queue of 100 000 ids is 5 MB of text). The
// result is byte for byte the indented JSON document of all the entries, keys in the document's
// order.
//
// Not thread-safe: one owner at a time (the preference store's single worker).

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <map>

#include "core/prefs/pref_value.h"

namespace qlm {

/// A value and the revision that set it; each change gets a new revision (from 1 on), so an equal
/// revision means the same value.
struct StoredPref {
  PrefValue value;
  quint64 revision = 0;
};

class PreferenceFileText {
 public:
  /// The whole file for these values and the entries kept as read (the two have no key in
  /// common). Forgets the pieces of keys that are in neither.
  QByteArray of(const std::map<QString, StoredPref>& values, const QJsonObject& keptEntries);

 private:
  struct Piece {
    quint64 revision = 0;  // 0: an entry kept as read, which never changes under its key
    QByteArray text;
  };
  template <class Encode>
  Piece pieceFor(const QString& key, quint64 revision, Encode encode) const;

  std::map<QString, Piece> pieces_;
};

}  // namespace qlm
