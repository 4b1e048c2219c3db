// Writes the phone edition's empty library file: its four tables with every column and type, at
// schema version 7, compacted. The backup writer fills a copy of it. Run by
// scripts/make_ios_library_template, which commits nothing by itself.
//
//   make_ios_library_template OUTPUT.realm

#include <realm.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Column {
  const char* name;
  realm_property_type_e type;
};

struct Table {
  const char* name;
  std::vector<Column> columns;  // the first is the primary key, a text
};

// The order matters twice: the first column of a table becomes its primary key, and the schema's
// arrays follow the order of the tables. The names are string literals, so the raw pointers handed
// to Realm stay valid for the whole run.
const std::vector<Table> kTables = {
    {"Music",
     {{"id", RLM_PROPERTY_TYPE_STRING},
      {"name", RLM_PROPERTY_TYPE_STRING},
      {"url", RLM_PROPERTY_TYPE_STRING},
      {"title", RLM_PROPERTY_TYPE_STRING},
      {"artist", RLM_PROPERTY_TYPE_STRING},
      {"album", RLM_PROPERTY_TYPE_STRING},
      {"genre", RLM_PROPERTY_TYPE_STRING},
      {"addedDate", RLM_PROPERTY_TYPE_DOUBLE},
      {"lastPlayedTime", RLM_PROPERTY_TYPE_DOUBLE},
      {"count", RLM_PROPERTY_TYPE_INT},
      {"duration", RLM_PROPERTY_TYPE_INT},
      {"size", RLM_PROPERTY_TYPE_INT},
      {"lastPlayedProgress", RLM_PROPERTY_TYPE_FLOAT},
      {"isFavorite", RLM_PROPERTY_TYPE_BOOL},
      {"order", RLM_PROPERTY_TYPE_INT},
      {"trackNumber", RLM_PROPERTY_TYPE_INT}}},
    {"Playlist",
     {{"id", RLM_PROPERTY_TYPE_STRING},
      {"name", RLM_PROPERTY_TYPE_STRING},
      {"creationDate", RLM_PROPERTY_TYPE_DOUBLE},
      {"isEditable", RLM_PROPERTY_TYPE_BOOL}}},
    {"PlaylistMusic",
     {{"id", RLM_PROPERTY_TYPE_STRING},
      {"playlistID", RLM_PROPERTY_TYPE_STRING},
      {"MusicID", RLM_PROPERTY_TYPE_STRING},
      {"order", RLM_PROPERTY_TYPE_INT}}},
    {"Stats",
     {{"id", RLM_PROPERTY_TYPE_STRING},
      {"trackId", RLM_PROPERTY_TYPE_STRING},
      {"createdDateTime", RLM_PROPERTY_TYPE_DOUBLE},
      {"createdDate", RLM_PROPERTY_TYPE_INT},
      {"createdMonth", RLM_PROPERTY_TYPE_INT},
      {"createdYear", RLM_PROPERTY_TYPE_INT},
      {"startTime", RLM_PROPERTY_TYPE_FLOAT},
      {"endTime", RLM_PROPERTY_TYPE_FLOAT},
      {"playedTime", RLM_PROPERTY_TYPE_FLOAT},
      {"isImported", RLM_PROPERTY_TYPE_BOOL},
      {"isdeleted", RLM_PROPERTY_TYPE_BOOL}}},
};

// Stored in the file itself. Realm refuses to open a file whose stored version is higher than the
// one the opening program asks for.
constexpr uint64_t kSchemaVersion = 7;

// Call it directly after the failing Realm call, before another one can replace the last error. It
// returns 1, so a caller can use the result as the exit status.
int fail(const char* what) {
  realm_error_t error{};
  realm_get_last_error(&error);
  std::fprintf(stderr, "make_ios_library_template: %s: %s\n", what,
               error.message ? error.message : "unknown error");
  return 1;
}

// The engine needs a scheduler bound to this thread; notifications are off, so it never runs one.
bool onThisThread(void* userdata) {
  return *static_cast<std::thread::id*>(userdata) == std::this_thread::get_id();
}
// Two schedulers count as the same only when they share one thread id object, not merely equal
// ids.
bool sameScheduler(const void* a, const void* b) { return a == b; }
bool cannotDeliver(void*) { return false; }
// Frees the id allocated in main; Realm calls it when the scheduler is destroyed, so main must not
// delete it as well.
void freeThreadId(void* userdata) { delete static_cast<std::thread::id*>(userdata); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ios_library_template OUTPUT.realm\n");
    return 2;
  }
  const std::string output = argv[1];
  const std::string work = output + ".work";

  std::vector<realm_class_info_t> classes;
  std::vector<std::vector<realm_property_info_t>> properties;
  for (const Table& table : kTables) {
    std::vector<realm_property_info_t> columns;
    for (const Column& column : table.columns) {
      // Comparing addresses finds the first column, which works only because the loop takes
      // references into the table's own vector. In "Music", "id" becomes the key and the other 15
      // columns are normal, none of them nullable.
      const bool primary = &column == &table.columns.front();
      columns.push_back({column.name, "", column.type, RLM_COLLECTION_TYPE_NONE, "", "",
                         RLM_INVALID_PROPERTY_KEY, primary ? RLM_PROPERTY_PRIMARY_KEY : RLM_PROPERTY_NORMAL});
    }
    classes.push_back(
        {table.name, table.columns.front().name, columns.size(), 0, RLM_INVALID_CLASS_KEY, RLM_CLASS_NORMAL});
    // Moved only after columns.size() was read for the class entry above.
    properties.push_back(std::move(columns));
  }
  // Entry i must describe classes[i]. The pointers lead into `properties`, which has to stay
  // unchanged until the schema is built.
  std::vector<const realm_property_info_t*> perClass;
  for (const auto& columns : properties) perClass.push_back(columns.data());

  realm_schema_t* schema = realm_schema_new(classes.data(), classes.size(), perClass.data());
  if (!schema) return fail("schema");
  realm_scheduler_t* scheduler =
      realm_scheduler_new(new std::thread::id(std::this_thread::get_id()), freeThreadId, nullptr,
                          onThisThread, sameScheduler, cannotDeliver);
  realm_config_t* config = realm_config_new();
  realm_config_set_path(config, work.c_str());
  realm_config_set_schema(config, schema);
  realm_config_set_schema_version(config, kSchemaVersion);
  // Automatic mode lets Realm create the tables in the new, empty file without a migration
  // function.
  realm_config_set_schema_mode(config, RLM_SCHEMA_MODE_AUTOMATIC);
  realm_config_set_automatic_change_notifications(config, false);
  realm_config_set_scheduler(config, scheduler);

  int status = 0;
  // A leftover work file would be opened with its old contents instead of being created. The lock
  // file is removed separately, since realm_delete_files leaves it in place. An earlier output is
  // gone from here on, even if a later step fails.
  realm_delete_files(work.c_str(), nullptr);
  realm_delete_files(output.c_str(), nullptr);
  std::remove((output + ".lock").c_str());
  // Failures from here on set `status` instead of returning, so the releases and the removal of
  // the work file below run on every path.
  realm_t* realm = realm_open(config);
  if (!realm) {
    status = fail("create");
  } else {
    // The copy holds the tables only, without the free space of the file they were made in.
    if (!realm_convert_with_path(realm, output.c_str(), realm_binary_t{nullptr, 0}, false))
      status = fail("copy");
    // Closed before its files are deleted below; the release then gives up the handle.
    realm_close(realm);
    realm_release(realm);
  }
  realm_release(config);
  realm_release(scheduler);
  realm_release(schema);
  // For an output "a.realm" this removes "a.realm.work" and the lock files of both, leaving
  // "a.realm" alone after a successful run.
  realm_delete_files(work.c_str(), nullptr);
  std::remove((work + ".lock").c_str());
  std::remove((output + ".lock").c_str());
  return status;
}
