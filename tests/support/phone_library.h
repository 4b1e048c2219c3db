#pragma once
// What the phone link's and phone share's controllers work on in a test: a throw-away library
// with its song folder, artwork and tracks, and servers on loopback ports the system picks, so
// that a test needs no network and no fixed port.

#include <memory>

#include "core/db/library_database.h"
#include "core/db/track_repository.h"
#include "core/net/http_server_settings.h"
#include "core/storage/app_storage.h"
#include "features/import/phone_link/phone_link_server.h"
#include "features/library/artwork_store.h"
#include "support/temp_app_env.h"

namespace qlm::test {

struct PhoneLibrary {
  PhoneLibrary();
  ~PhoneLibrary();

  TempAppEnv env;
  std::shared_ptr<LibraryDatabase> db;
  std::shared_ptr<AppStorage> storage;
  std::shared_ptr<ArtworkStore> artwork;
  TrackRepository tracks;
};

/// The phone link's server on loopback, on a port the system picks.
PhoneLinkServerSettings loopbackLinkServer();
/// Phone share's server on loopback, on `port` (0: one the system picks).
HttpServerSettings loopbackShareServer(quint16 port = 0);

}  // namespace qlm::test
