/*
 * Wraps the engine's C handles in owning types and turns failed calls into exceptions that carry
 * the engine's message. A RawRealm opens a file as it stands, or creates one from a list of
 * RawTable; rows are then added between beginWrite and commit, and read back as maps from column
 * name to value. phoneTables supplies the table list, both for making a file and for checking one,
 * while copyTemplate starts from the shipped file instead. Texts cross into the engine as borrowed
 * pointers, so the byte arrays behind them must outlive each call.
 */
#pragma once
// Direct access to Realm files through the engine's C API, for checking what the backup code
// writes and for making phone library files it must read. It uses the test binary's own copy of
// the engine, never the app's handles: the app keeps its copy's symbols to itself, so handles must
// not cross between the two (and a file is never open in both at once).

#include <realm.h>

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qlm::test {

// realm_release takes a handle of any kind, so one deleter serves configs, schemas, schedulers,
// results and rows.
struct RawRelease {
  void operator()(void* handle) const { realm_release(handle); }
};
template <class T>
using RawPtr = std::unique_ptr<T, RawRelease>;

// Call it right after the failed call, on the same thread, since the engine keeps its last error
// per thread. The text is copied before the error is cleared, because the engine owns it.
inline std::runtime_error rawFailure(const char* what) {
  realm_error_t error{};
  realm_get_last_error(&error);
  std::string message = std::string(what) + ": " + (error.message ? error.message : "no engine error");
  realm_clear_last_error();
  return std::runtime_error(message);
}

struct RawColumn {
  // Borrowed, not copied: the text must live until the schema has been made. String literals do.
  const char* name;
  realm_property_type_e type;
  bool nullable = false;
};
/// The first column is the primary key.
struct RawTable {
  const char* name;
  // Must not be empty, since makeSchema takes the first element as the key.
  std::vector<RawColumn> columns;
};

/// One open file, closed when this goes.
class RawRealm {
 public:
  /// Opens `path`: read-only (immutable) or for writing; with `schema`, the file is created with
  /// those tables at `version`.
  RawRealm(const QString& path, bool readOnly, const std::vector<RawTable>* schema = nullptr,
           uint64_t version = 0) {
    RawPtr<realm_config_t> config(realm_config_new());
    // Kept in a variable so that the pointer stays valid during the call below.
    const QByteArray p = QFile::encodeName(path);
    realm_config_set_path(config.get(), p.constData());
    realm_config_set_schema_mode(config.get(),
                                 readOnly ? RLM_SCHEMA_MODE_IMMUTABLE : RLM_SCHEMA_MODE_AUTOMATIC);
    realm_config_set_automatic_change_notifications(config.get(), false);
    // Each RawRealm gets an instance of its own, so closing one doesn't touch another on the same
    // path.
    realm_config_set_cached(config.get(), false);
    // Declared outside the block so that the schema lives until realm_open. Without one, the
    // file's own tables are used and `version` is ignored.
    RawPtr<realm_schema_t> rawSchema;
    if (schema) {
      rawSchema = makeSchema(*schema);
      realm_config_set_schema(config.get(), rawSchema.get());
      realm_config_set_schema_version(config.get(), version);
    }
    // A scheduler bound to the opening thread, with no event loop behind it. It owns a heap copy
    // of the thread id, which the second argument frees, and it reports that it can't deliver
    // notifications, so the missing notify callback is not needed. The realm must be used on this
    // thread only.
    RawPtr<realm_scheduler_t> scheduler(realm_scheduler_new(
        new std::thread::id(std::this_thread::get_id()),
        [](void* u) { delete static_cast<std::thread::id*>(u); }, nullptr,
        [](void* u) { return *static_cast<std::thread::id*>(u) == std::this_thread::get_id(); },
        [](const void* a, const void* b) { return a == b; }, [](void*) { return false; }));
    realm_config_set_scheduler(config.get(), scheduler.get());
    realm_ = realm_open(config.get());
    // The destructor doesn't run when a constructor throws, but the RawPtr locals still release
    // their handles.
    if (!realm_) throw rawFailure("open");
  }
  // A copy would close and release the same handle twice.
  RawRealm(const RawRealm&) = delete;
  RawRealm& operator=(const RawRealm&) = delete;
  ~RawRealm() {
    // A write left open, for instance because an insert threw, is undone here and leaves the file
    // as it was at the last commit.
    if (realm_is_writable(realm_)) realm_rollback(realm_);
    realm_close(realm_);
    realm_release(realm_);
  }

  realm_t* get() const { return realm_; }
  uint64_t schemaVersion() const { return realm_get_schema_version(realm_); }

  bool hasTable(const char* name) const {
    bool found = false;
    // A missing table is an answer here, not an error; only a failed call throws. table() throws
    // for both.
    if (!realm_find_class(realm_, name, &found, nullptr)) throw rawFailure("find table");
    return found;
  }
  realm_class_info_t table(const char* name) const {
    bool found = false;
    realm_class_info_t info{};
    // When the table is just missing the engine has set no error, so the message reads "Music: no
    // engine error".
    if (!realm_find_class(realm_, name, &found, &info) || !found) throw rawFailure(name);
    return info;
  }
  std::vector<realm_property_info_t> columns(const char* tableName) const {
    const auto info = table(tableName);
    size_t n = 0;
    // The first call only asks for the number of columns; the second fills a vector of that size.
    realm_get_class_properties(realm_, info.key, nullptr, 0, &n);
    std::vector<realm_property_info_t> out(n);
    if (!realm_get_class_properties(realm_, info.key, out.data(), n, &n)) throw rawFailure("columns");
    return out;
  }

  void beginWrite() {
    if (!realm_begin_write(realm_)) throw rawFailure("begin write");
  }
  void commit() {
    if (!realm_commit(realm_)) throw rawFailure("commit");
  }

  /// A new row with a text primary key and the given values (by column name); inside a write.
  void insert(const char* tableName, const QString& primaryKey, const QVariantMap& values = {}) {
    const auto info = table(tableName);
    // text() points into these bytes, so they must outlive the creation of the row.
    const QByteArray pk = primaryKey.toUtf8();
    RawPtr<realm_object_t> row(realm_object_create_with_primary_key(realm_, info.key, text(pk)));
    if (!row) throw rawFailure("create");
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      // Made for each value but used only for texts; it has to live until realm_set_value has
      // returned.
      const QByteArray utf8 = it->toString().toUtf8();
      const realm_value_t value = toValue(*it, utf8);
      // The last argument says that this is not a default value. Columns missing from `values`
      // keep what the engine gave them at creation.
      if (!realm_set_value(row.get(), property(info.key, it.key()).key, value, false))
        throw rawFailure("set");
    }
  }

  /// Every row of the table in the engine's order, as column name -> value (texts as QString,
  /// integers as qint64, float columns as float, doubles, truth values; null as an invalid value).
  std::vector<QVariantMap> rows(const char* tableName) const {
    const auto info = table(tableName);
    const auto cols = columns(tableName);
    RawPtr<realm_results_t> results(realm_object_find_all(realm_, info.key));
    size_t count = 0;
    if (!results || !realm_results_count(results.get(), &count)) throw rawFailure("rows");
    std::vector<QVariantMap> out;
    for (size_t i = 0; i < count; ++i) {
      RawPtr<realm_object_t> row(realm_results_get_object(results.get(), i));
      QVariantMap map;
      for (const auto& c : cols) {
        realm_value_t v{};
        if (!realm_get_value(row.get(), c.key, &v)) throw rawFailure("get");
        // A null column stays in the map with an invalid value, so each row has a key for every
        // column.
        map.insert(QString::fromUtf8(c.name), fromValue(v));
      }
      out.push_back(map);
    }
    return out;
  }

 private:
  static realm_value_t text(const QByteArray& utf8) {
    realm_value_t v{};
    v.type = RLM_TYPE_STRING;
    // The length is in bytes, not characters: "é" counts as 2.
    v.string = {utf8.constData(), size_t(utf8.size())};
    return v;
  }
  static realm_value_t toValue(const QVariant& value, const QByteArray& utf8) {
    realm_value_t v{};
    // The variant's own type decides, not the column's. A float column such as
    // "lastPlayedProgress" needs 0.5f, because a plain 0.5 is sent as a double.
    switch (value.typeId()) {
      case QMetaType::QString:
        return text(utf8);
      case QMetaType::Bool:
        v.type = RLM_TYPE_BOOL, v.boolean = value.toBool();
        break;
      case QMetaType::Float:
        v.type = RLM_TYPE_FLOAT, v.fnum = value.toFloat();
        break;
      case QMetaType::Double:
        v.type = RLM_TYPE_DOUBLE, v.dnum = value.toDouble();
        break;
      case QMetaType::UnknownType:
        v.type = RLM_TYPE_NULL;
        break;
      // Integers of any width end up here as 64-bit. So does any type not listed above, and one
      // that can't be converted becomes 0.
      default:
        v.type = RLM_TYPE_INT, v.integer = value.toLongLong();
    }
    return v;
  }
  static QVariant fromValue(const realm_value_t& v) {
    switch (v.type) {
      case RLM_TYPE_STRING:
        // Copies the text, which otherwise belongs to the engine and may go away with the row.
        return QString::fromUtf8(v.string.data, qsizetype(v.string.size));
      case RLM_TYPE_INT:
        return qint64(v.integer);
      case RLM_TYPE_BOOL:
        return v.boolean;
      case RLM_TYPE_FLOAT:
        return v.fnum;
      case RLM_TYPE_DOUBLE:
        return v.dnum;
      // Null, and also any type not handled above, so a column of another type would read as null.
      default:
        return {};
    }
  }
  realm_property_info_t property(realm_class_key_t tableKey, const QString& name) const {
    bool found = false;
    realm_property_info_t info{};
    if (!realm_find_property(realm_, tableKey, name.toUtf8().constData(), &found, &info) || !found)
      throw std::runtime_error("no column " + name.toStdString());
    return info;
  }
  static RawPtr<realm_schema_t> makeSchema(const std::vector<RawTable>& tables) {
    std::vector<realm_class_info_t> classes;
    std::vector<std::vector<realm_property_info_t>> properties;  // copied by the engine
    for (const auto& t : tables) {
      std::vector<realm_property_info_t> props;
      for (const auto& c : t.columns) {
        int flags = c.nullable ? RLM_PROPERTY_NULLABLE : RLM_PROPERTY_NORMAL;
        // Comparing addresses finds the first column; this works because `c` is a reference into
        // the vector and not a copy.
        if (&c == &t.columns.front()) flags |= RLM_PROPERTY_PRIMARY_KEY;
        props.push_back(
            {c.name, "", c.type, RLM_COLLECTION_TYPE_NONE, "", "", RLM_INVALID_PROPERTY_KEY, flags});
      }
      // Must come before `props` is moved away below, as it reads its size. Keys are left invalid
      // for the engine to assign.
      classes.push_back(
          {t.name, t.columns.front().name, props.size(), 0, RLM_INVALID_CLASS_KEY, RLM_CLASS_NORMAL});
      properties.push_back(std::move(props));
    }
    // Entry i points to the columns of class i, so both lists must keep the same order. The
    // pointers lead into `properties`, which has to live through the call.
    std::vector<const realm_property_info_t*> perClass;
    for (const auto& p : properties) perClass.push_back(p.data());
    RawPtr<realm_schema_t> schema(realm_schema_new(classes.data(), classes.size(), perClass.data()));
    if (!schema) throw rawFailure("schema");
    return schema;
  }

  realm_t* realm_ = nullptr;
};

/// The phone edition's tables, columns and types: what its library file must hold.
inline std::vector<RawTable> phoneTables() {
  constexpr auto text = RLM_PROPERTY_TYPE_STRING, real = RLM_PROPERTY_TYPE_DOUBLE,
                 whole = RLM_PROPERTY_TYPE_INT, single = RLM_PROPERTY_TYPE_FLOAT,
                 truth = RLM_PROPERTY_TYPE_BOOL;
  // Names are matched exactly, so uneven spellings such as "MusicID" beside "playlistID", or
  // "isdeleted", must stay as they are. In each table "id" comes first and so becomes the primary
  // key, and no column is nullable.
  return {{"Music",
           {{"id", text},
            {"name", text},
            {"url", text},
            {"title", text},
            {"artist", text},
            {"album", text},
            {"genre", text},
            {"addedDate", real},
            {"lastPlayedTime", real},
            {"count", whole},
            {"duration", whole},
            {"size", whole},
            {"lastPlayedProgress", single},
            {"isFavorite", truth},
            {"order", whole},
            {"trackNumber", whole}}},
          {"Playlist", {{"id", text}, {"name", text}, {"creationDate", real}, {"isEditable", truth}}},
          {"PlaylistMusic", {{"id", text}, {"playlistID", text}, {"MusicID", text}, {"order", whole}}},
          {"Stats",
           {{"id", text},
            {"trackId", text},
            {"createdDateTime", real},
            {"createdDate", whole},
            {"createdMonth", whole},
            {"createdYear", whole},
            {"startTime", single},
            {"endTime", single},
            {"playedTime", single},
            {"isImported", truth},
            {"isdeleted", truth}}}};
}

/// The shipped template, copied to `path` (writable).
inline void copyTemplate(const QString& path) {
  // QFile::copy refuses to overwrite, so an earlier file at the path has to go first.
  QFile::remove(path);
  if (!QFile::copy(QStringLiteral(":/Quilmera/assets/backup/ios_library_template.realm"), path))
    throw std::runtime_error("cannot copy the template");
  // Files copied out of Qt resources arrive read-only; without this the copy couldn't be opened
  // for writing.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace qlm::test
