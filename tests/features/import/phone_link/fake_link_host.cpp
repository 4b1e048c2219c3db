/*
 * Looks up tracks and covers by id, answering nullopt for an id the test did not put in.
 */
#include "fake_link_host.h"

namespace qlm::test {

std::optional<LinkTrack> FakeLinkHost::track(const QString& id) {
  for (const LinkTrack& t : tracks)
    if (t.id == id) return t;
  return std::nullopt;
}

std::optional<QString> FakeLinkHost::artwork(const QString& id) {
  if (!covers.contains(id)) return std::nullopt;
  return covers.value(id);
}

}  // namespace qlm::test
