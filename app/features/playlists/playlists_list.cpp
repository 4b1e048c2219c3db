/*
 * Holds the playlists sorted by natural name and refills that copy whenever the live query reports
 * a change. Listeners hear changed only after the new order is in place; when a reread throws
 * DbError, the previous list stays and nothing is announced.
 */
#include "features/playlists/playlists_list.h"

#include <algorithm>
#include <numeric>

#include "core/db/db_error.h"
#include "core/utils/log_categories.h"
#include "features/library/natural_key.h"

namespace qlm {

PlaylistsList::PlaylistsList(std::shared_ptr<PlaylistRepository> repo)
    : repo_(std::move(repo)), live_(repo_->all()) {
  connect(live_.get(), &LiveResultsBase::changed, this, [this] {
    try {
      reread();
      emit changed();
    } catch (const DbError& e) {
      qCWarning(lcPlaylists).noquote() << "playlists: reading the playlists failed:" << e.what();
    }
  });
  reread();
}

// The pointer leads into sorted_, so it must not be kept past the next reread.
const Playlist* PlaylistsList::find(const QString& id) const {
  const auto found =
      std::find_if(sorted_.begin(), sorted_.end(), [&](const Playlist& p) { return p.id == id; });
  return found == sorted_.end() ? nullptr : &*found;
}

void PlaylistsList::reread() {
  const QList<Playlist>& all = live_->items();
  std::vector<NaturalKey> keys;
  keys.reserve(all.size());
  for (const Playlist& p : all) keys.emplace_back(p.name);
  std::vector<int> order(all.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices rather than playlists, so each name's key is built once, not at every
  // comparison.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  QList<Playlist> sorted;
  sorted.reserve(all.size());
  for (int i : order) sorted.append(all[i]);
  sorted_ = std::move(sorted);
}

}  // namespace qlm
