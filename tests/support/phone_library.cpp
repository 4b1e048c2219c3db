/*
 * Opens the database, storage and artwork store of a library inside a temporary app environment,
 * and derives server settings bound to the loopback address.
 */
#include "support/phone_library.h"

#include "features/import/phone_share/phone_share_server.h"
#include "support/run_task.h"

namespace qlm::test {

// Members are built in the order they are declared: env redirects the environment before folders()
// reads it, and db is open before tracks takes it.
PhoneLibrary::PhoneLibrary()
    : db(openAppRealm(env.folders().supportDir())),
      storage(AppStorage::open(env.folders())),
      artwork(runTask(ArtworkStore::open(env.folders().supportDir() + "/artwork"))),
      tracks(*db) {}

PhoneLibrary::~PhoneLibrary() = default;

PhoneLinkServerSettings loopbackLinkServer() {
  PhoneLinkServerSettings settings;
  settings.http.address = QHostAddress(QHostAddress::LocalHost);
  settings.http.port = 0;
  return settings;
}

HttpServerSettings loopbackShareServer(quint16 port) {
  // Starting from the share's defaults keeps all but address and port as the server normally has
  // them.
  HttpServerSettings settings = PhoneShareServer::defaultSettings();
  settings.address = QHostAddress(QHostAddress::LocalHost);
  settings.port = port;
  return settings;
}

}  // namespace qlm::test
