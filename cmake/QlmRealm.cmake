# Qlm::Realm: the Realm engine's C API (realm.h) and its static libraries, which scripts/setup
# builds from the vendored source archive into QLM_REALM_PREFIX. Only the backup code uses it.
# The libraries are linked into libapp with their symbols kept local, so the engine's C and C++
# symbols are never exported from our library.
set(QLM_REALM_PREFIX "/opt/quilmera-deps/realm-14.14.0" CACHE PATH
    "Install prefix of the Realm engine (built there by scripts/setup)")

find_path(QLM_REALM_INCLUDE_DIR realm.h PATHS ${QLM_REALM_PREFIX}/include NO_DEFAULT_PATH)
if(NOT QLM_REALM_INCLUDE_DIR)
  message(FATAL_ERROR "The Realm engine is not installed in ${QLM_REALM_PREFIX} (no include/realm.h): "
                      "run scripts/setup, or point QLM_REALM_PREFIX at its install prefix.")
endif()
find_package(Threads REQUIRED)

# One imported archive per engine library, each naming what it needs, so that CMake puts every
# library after the ones that use it (a flat list would let it drop libcrypto from its place).
function(_qlm_realm_archive target lib)
  find_library(QLM_REALM_LIB_${lib} NAMES lib${lib}.a PATHS ${QLM_REALM_PREFIX} PATH_SUFFIXES lib lib64
               NO_DEFAULT_PATH)
  if(NOT QLM_REALM_LIB_${lib})
    message(FATAL_ERROR "lib${lib}.a is missing from ${QLM_REALM_PREFIX}: run scripts/setup.")
  endif()
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${QLM_REALM_LIB_${lib}}
                                             INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
_qlm_realm_archive(Qlm::RealmStorage realm OpenSSL::Crypto ZLIB::ZLIB Threads::Threads)
_qlm_realm_archive(Qlm::RealmParser realm-parser Qlm::RealmStorage)
_qlm_realm_archive(Qlm::RealmObjectStore realm-object-store Qlm::RealmParser Qlm::RealmStorage)
_qlm_realm_archive(Qlm::RealmCApi realm-ffi-static Qlm::RealmObjectStore Qlm::RealmParser Qlm::RealmStorage)

add_library(Qlm::Realm INTERFACE IMPORTED)
set_target_properties(Qlm::Realm PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${QLM_REALM_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES Qlm::RealmCApi
  INTERFACE_LINK_OPTIONS
    "LINKER:--exclude-libs,librealm-ffi-static.a:librealm-object-store.a:librealm-parser.a:librealm.a")
message(STATUS "Realm engine: ${QLM_REALM_PREFIX}")
