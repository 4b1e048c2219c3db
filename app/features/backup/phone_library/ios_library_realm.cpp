/*
 * Drives the Realm engine's C API for one library file at a time. An open builds a configuration
 * bound to the calling thread and hands the resulting handle to a RealmFile, through which tables
 * and columns are then looked up and rows created. Failed engine calls become exceptions through
 * realmCheck, which reads the thread's last error, so the check has to come before any other
 * engine call. Writes last only once committed: closing rolls back an open one.
 */
#include "features/backup/phone_library/ios_library_realm.h"

#include <QFile>
#include <thread>
#include <vector>

namespace qlm {

namespace {

// The engine has no event loop of its own on Linux: a file is bound to a scheduler that only
// knows its thread. Change notifications are off, so it never has work to post.
bool onOpeningThread(void* userdata) {
  return *static_cast<std::thread::id*>(userdata) == std::this_thread::get_id();
}
bool sameThread(const void* a, const void* b) {
  return *static_cast<const std::thread::id*>(a) == *static_cast<const std::thread::id*>(b);
}
// Tells the engine that this scheduler has no way to run posted work.
bool cannotDeliver(void*) { return false; }
void freeThreadId(void* userdata) { delete static_cast<std::thread::id*>(userdata); }

RealmPtr<realm_scheduler_t> thisThreadScheduler() {
  // The thread id lies on the heap because the scheduler outlives this call; freeThreadId deletes
  // it when the engine lets go of the scheduler. The null stands where a callback for posting work
  // would go.
  RealmPtr<realm_scheduler_t> scheduler(realm_scheduler_new(new std::thread::id(std::this_thread::get_id()),
                                                            freeThreadId, nullptr, onOpeningThread,
                                                            sameThread, cannotDeliver));
  realmCheck(scheduler != nullptr);
  return scheduler;
}

}  // namespace

void RealmRelease::operator()(void* handle) const { realm_release(handle); }

RealmError::RealmError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), code_(code) {}

RealmError RealmError::last() {
  realm_error_t error{};
  // With no error recorded there is still a RealmError to return, so realmCheck has something to
  // throw on every failure.
  if (!realm_get_last_error(&error))
    return RealmError(QStringLiteral("the database engine failed without a reason"));
  // The message lives only until the next call into the engine.
  RealmError copy(QString::fromUtf8(error.message ? error.message : "unknown error"), error.error);
  realm_clear_last_error();
  return copy;
}

void realmCheck(bool ok) {
  if (!ok) throw RealmError::last();
}

RealmFile RealmFile::open(const QString& path, bool readOnly, uint64_t schemaVersion) {
  RealmPtr<realm_config_t> config(realm_config_new());
  const QByteArray nativePath = QFile::encodeName(path);
  realm_config_set_path(config.get(), nativePath.constData());
  realm_config_set_schema_mode(config.get(),
                               readOnly ? RLM_SCHEMA_MODE_IMMUTABLE : RLM_SCHEMA_MODE_AUTOMATIC);
  // A read-only open takes the version the file has, and the schemaVersion argument is ignored.
  if (!readOnly) realm_config_set_schema_version(config.get(), schemaVersion);
  realm_config_set_automatic_change_notifications(config.get(), false);
  // Uncached, so each open gets an instance of its own instead of sharing one already open for the
  // same path.
  realm_config_set_cached(config.get(), false);
  const auto scheduler = thisThreadScheduler();
  realm_config_set_scheduler(config.get(), scheduler.get());
  realm_t* realm = realm_open(config.get());
  realmCheck(realm != nullptr);
  return RealmFile(realm);
}

RealmFile::RealmFile(realm_t* realm) : realm_(realm) {}
// The moved-from file is left with a null handle, which makes its destructor's close() return at
// once.
RealmFile::RealmFile(RealmFile&&) noexcept = default;

// The file held so far is closed first, which rolls back its open write. Without the self-check,
// moving a file onto itself would close it.
RealmFile& RealmFile::operator=(RealmFile&& other) noexcept {
  if (this != &other) {
    close();
    realm_ = std::move(other.realm_);
  }
  return *this;
}

RealmFile::~RealmFile() { close(); }

// May be called again: the handle is reset, so the destructor does nothing after an explicit
// close.
void RealmFile::close() {
  if (!realm_) return;
  // Despite its name, realm_is_writable tells whether a write transaction is open now, not whether
  // the file was opened for writing.
  if (realm_is_writable(realm_.get())) realm_rollback(realm_.get());
  realm_close(realm_.get());
  realm_.reset();
  // A failure to close leaves nothing to act on; it must not outlive this call.
  realm_clear_last_error();
}

void RealmFile::beginWrite() { realmCheck(realm_begin_write(get())); }
void RealmFile::commit() { realmCheck(realm_commit(get())); }

RealmRow RealmFile::createRow(const char* tableName, const QString& primaryKey) {
  const auto info = table(tableName);
  if (!info) throw RealmError(QStringLiteral("no %1 table").arg(QString::fromLatin1(tableName)));
  // Needs a name of its own: realmText only points into these bytes, and they must last until the
  // row is created.
  const QByteArray key = primaryKey.toUtf8();
  RealmRow row{get(), RealmPtr<realm_object_t>(
                          realm_object_create_with_primary_key(get(), info->key, realmText(key)))};
  realmCheck(row.object != nullptr);
  return row;
}

QStringList RealmFile::tableNames() const {
  size_t count = 0;
  // Asked twice: without a buffer the engine only reports how many keys there are, then the second
  // call fills a vector of that size. columns() works the same way.
  realmCheck(realm_get_class_keys(get(), nullptr, 0, &count));
  std::vector<realm_class_key_t> keys(count);
  realmCheck(realm_get_class_keys(get(), keys.data(), keys.size(), &count));
  QStringList names;
  for (size_t i = 0; i < count; ++i) {
    realm_class_info_t info{};
    realmCheck(realm_get_class(get(), keys[i], &info));
    names << QString::fromUtf8(info.name);
  }
  return names;
}

std::optional<realm_class_info_t> RealmFile::table(const char* name) const {
  bool found = false;
  realm_class_info_t info{};
  // The call succeeds for a missing table too; only `found` tells.
  realmCheck(realm_find_class(get(), name, &found, &info));
  if (!found) return std::nullopt;
  return info;
}

QHash<QString, RealmColumn> RealmFile::columns(realm_class_key_t table) const {
  size_t count = 0;
  realmCheck(realm_get_class_properties(get(), table, nullptr, 0, &count));
  std::vector<realm_property_info_t> properties(count);
  realmCheck(realm_get_class_properties(get(), table, properties.data(), properties.size(), &count));
  QHash<QString, RealmColumn> columns;
  for (size_t i = 0; i < count; ++i) {
    const auto& p = properties[i];
    columns.insert(QString::fromUtf8(p.name), RealmColumn{p.key, p.type, p.collection_type});
  }
  return columns;
}

void deleteRealmFiles(const QString& path) {
  // The lock file is looked for even when the database itself is gone, so a leftover lock is
  // removed as well.
  if (QFile::exists(path)) realmCheck(realm_delete_files(QFile::encodeName(path).constData(), nullptr));
  const QString lock = path + QStringLiteral(".lock");
  if (QFile::exists(lock) && !QFile::remove(lock)) throw RealmError(QStringLiteral("cannot delete ") + lock);
}

realm_value_t realmText(const QByteArray& utf8) {
  realm_value_t value{};
  value.type = RLM_TYPE_STRING;
  // The length travels with the pointer, so no terminator is needed, and an empty array gives a
  // text of length 0.
  value.string = realm_string_t{utf8.constData(), static_cast<size_t>(utf8.size())};
  return value;
}

realm_value_t realmInt(qint64 number) {
  realm_value_t value{};
  value.type = RLM_TYPE_INT;
  value.integer = number;
  return value;
}

realm_value_t realmDouble(double number) {
  realm_value_t value{};
  value.type = RLM_TYPE_DOUBLE;
  value.dnum = number;
  return value;
}

realm_value_t realmBool(bool flag) {
  realm_value_t value{};
  value.type = RLM_TYPE_BOOL;
  value.boolean = flag;
  return value;
}

}  // namespace qlm
