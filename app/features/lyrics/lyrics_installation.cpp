#include "features/lyrics/lyrics_installation.h"

#include "core/lyrics/lyrics_service.h"
#include "features/library/lyrics_purge.h"

namespace qlm {
namespace {

/// The records of deleted tracks go through the service, so that its cache and its memory of
/// tracks found nowhere online forget them too; a record that cannot be deleted is logged there
/// and the purge goes on with the next one.
class ServiceLyricsPurge : public LyricsPurge {
 public:
  explicit ServiceLyricsPurge(ProviderContainer& c) : c_(c) {}

  Task<void> purge(QStringList trackIds) override {
    LyricsService& service = c_.read(lyricsServiceProvider);
    co_await service.purge(std::move(trackIds));
  }

 private:
  ProviderContainer& c_;
};

}  // namespace

void connectLyrics(ProviderContainer& container) {
  std::shared_ptr<LyricsPurge> purge = std::make_shared<ServiceLyricsPurge>(container);
  container.override(lyricsPurgeProvider, std::move(purge));
}

}  // namespace qlm
