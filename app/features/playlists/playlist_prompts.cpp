/*
 * Carries a playlist name from the prompt to the database and reports on added tracks. The text
 * from promptForText goes through validatePlaylistName, and the trimmed name that comes back is
 * what createPlaylistNamed or a rename should get, since neither the prompt nor the creation
 * checks it. Nothing is kept between calls.
 */
#include "features/playlists/playlist_prompts.h"

#include "core/db/playlist_repository.h"
#include "core/l10n/tr.h"
#include "core/telemetry/analytics.h"
#include "core/ui/dialog_service.h"
#include "core/ui/user_notices.h"
#include "features/playlists/playlists_list.h"

namespace qlm {

std::optional<QString> validatePlaylistName(ProviderContainer& c, const std::optional<QString>& input,
                                            const std::optional<QString>& renamedId) {
  if (!input) return std::nullopt;
  const QString name = input->trimmed();
  UserNotices& notices = c.read(userNoticesProvider);
  if (name.isEmpty()) {
    notices.showNotice(qlm::tr("Enter a name."));
    return std::nullopt;
  }
  // Both sides are trimmed and lowercased, so " mix 1 " is refused while "Mix 1" exists.
  const QString lowered = name.toLower();
  for (const Playlist& p : c.read(playlistsProvider).playlists()) {
    // Skipping the renamed playlist lets a change of case alone pass, such as "mix" to "Mix".
    if (renamedId && p.id == *renamedId) continue;
    if (p.name.trimmed().toLower() == lowered) {
      notices.showNotice(qlm::tr("A playlist with this name already exists."));
      return std::nullopt;
    }
  }
  return name;
}

Playlist createPlaylistNamed(ProviderContainer& c, const QString& name) {
  Playlist created = c.read(playlistRepositoryProvider).create(name);
  // Comes after the creation, so one that throws reports no event.
  c.read(analyticsProvider).track(QStringLiteral("playlist_created"));
  return created;
}

Task<std::optional<QString>> promptForText(ProviderContainer& c, QString title, QString hint,
                                           QString initial) {
  TextPrompt prompt;
  prompt.title = std::move(title);
  prompt.hint = std::move(hint);
  prompt.initial = std::move(initial);
  co_return co_await c.read(dialogServiceProvider).textPrompt(std::move(prompt));
}

Task<void> reportTracksAdded(ProviderContainer& c, int added, int duplicates) {
  // With 5 tracks picked and 2 already there, the dialog tells of 3 added and 2 existing.
  if (duplicates > 0) {
    // Texts are made before the await: a braced list inside a coroutine's await trips GCC 12.
    const QString title = qlm::tr("Duplicate Track(s)");
    const QString message = qlm::tr("%@ Track(s) Added\n%@ Track(s) already exists.",
                                    QVariantList{QVariant(added), QVariant(duplicates)});
    co_await c.read(dialogServiceProvider).message(title, message);
    co_return;
  }
  const QString notice =
      added == 1 ? qlm::tr("Track Added") : qlm::tr("%@ Tracks Added", QVariantList{QVariant(added)});
  c.read(userNoticesProvider).showNotice(notice);
}

}  // namespace qlm
