#pragma once
// A thin layer over the Realm engine's C API for the phone edition's library file: move-only owners
// of the engine's handles, its per-thread last error turned into RealmError, and the look-ups of
// tables and columns by name that the file's own schema is read through.
//
// Everything here is used on the thread that opened the file; the engine checks it.

#include <realm.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qlm {

/// A failure of the database engine, or a schema that does not fit what we drive it with.
/// `code` is the engine's realm_errno_e (RLM_ERR_NONE for our own checks).
class RealmError : public std::runtime_error {
 public:
  explicit RealmError(const QString& message, int code = RLM_ERR_NONE);
  int code() const { return code_; }
  QString message() const { return QString::fromUtf8(what()); }

  /// The calling thread's last engine error, which is then cleared.
  static RealmError last();

 private:
  int code_;
};

/// Throws RealmError::last() unless `ok`: the engine's functions report failure by their result.
void realmCheck(bool ok);

// Defined out of line, like every call into the engine here: the engine is linked into this
// library with its symbols hidden, so an inline call compiled into another binary would reach a
// different copy of it.
struct RealmRelease {
  void operator()(void* handle) const;
};
/// Owner of one engine handle (object, results, schema, config ...).
template <class T>
using RealmPtr = std::unique_ptr<T, RealmRelease>;

/// A column of a table, as the file's schema declares it.
struct RealmColumn {
  realm_property_key_t key = RLM_INVALID_PROPERTY_KEY;
  realm_property_type_e type = RLM_PROPERTY_TYPE_INT;
  realm_collection_type_e collection = RLM_COLLECTION_TYPE_NONE;
};

/// A stored row and the open file it lies in (the engine finds columns by name only through the
/// file). `realm` is not owned.
struct RealmRow {
  realm_t* realm = nullptr;
  RealmPtr<realm_object_t> object;
};

/// One open database file without declared object types: the schema is the file's. Closed when
/// this goes, rolling back a write that was not committed.
class RealmFile {
 public:
  /// `readOnly` opens without writing anything to the file (the engine's immutable mode);
  /// otherwise the file is opened for writing, and created when it is missing or empty.
  /// Fails with RealmError.
  static RealmFile open(const QString& path, bool readOnly, uint64_t schemaVersion = 0);

  RealmFile(RealmFile&&) noexcept;
  RealmFile& operator=(RealmFile&&) noexcept;
  ~RealmFile();

  realm_t* get() const { return realm_.get(); }
  void close();

  void beginWrite();
  void commit();
  /// A new row of `table` with that primary key; inside a write. Fails with RealmError.
  RealmRow createRow(const char* table, const QString& primaryKey);

  QStringList tableNames() const;
  /// The table's description, or none when the file has no such table.
  std::optional<realm_class_info_t> table(const char* name) const;
  QHash<QString, RealmColumn> columns(realm_class_key_t table) const;

 private:
  explicit RealmFile(realm_t* realm);
  RealmPtr<realm_t> realm_;
};

/// Deletes the database file at `path` and its auxiliary files with the engine's own operation,
/// then its ".lock" file, which the engine leaves. Nothing happens when no file is there. The file
/// must not be open. Fails with RealmError.
void deleteRealmFiles(const QString& path);

/// Engine values. A text value points into `utf8`, which must outlive the call it is passed to.
realm_value_t realmText(const QByteArray& utf8);
realm_value_t realmInt(qint64 value);
realm_value_t realmDouble(double value);
realm_value_t realmBool(bool value);

}  // namespace qlm
