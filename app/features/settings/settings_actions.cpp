/*
 * Runs the "Contact Us" and "About" flows as coroutines on the services of the provider container.
 * contactUs gathers the facts, builds the mailto address from them and awaits the launcher; only a
 * failed launch leads on to the alert, and only "Copy" there leads to the clipboard and the
 * notice.
 */
#include "features/settings/settings_actions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTimeZone>

#include "core/db/playlist_repository.h"
#include "core/db/track_repository.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/dialog_service.h"
#include "core/ui/user_notices.h"
#include "core/utils/clock.h"
#include "features/settings/app_version.h"
#include "features/settings/mail_launcher.h"

namespace qlm {

Task<SupportMailFacts> gatherSupportFacts(ProviderContainer& c) {
  // The library's tracks are read on workers at start-up; a count before that would say 0.
  Task<> loaded = c.read(trackRepositoryProvider).untilLoaded();
  co_await loaded;
  SupportMailFacts facts;
  facts.tracks = c.read(trackRepositoryProvider).count();
  facts.playlists = c.read(playlistRepositoryProvider).all()->size();
  facts.version = appVersionWithBuild();
  facts.system = systemDescription();
  facts.language = L10n::instance().code();
  facts.country = countryOfLocale(QLocale::system().name());
  facts.time = QDateTime::fromMSecsSinceEpoch(c.read(clockProvider).nowMs(), QTimeZone::utc());
  co_return facts;
}

Task<> contactUs(ProviderContainer& c, StillShown stillShown) {
  const SupportMailFacts facts = co_await gatherSupportFacts(c);
  const QString address = supportAddress();
  // supportMailUri has already encoded the subject and body, so strict parsing takes the text as
  // it is instead of trying to repair it.
  const QUrl uri(supportMailUri(address, facts), QUrl::StrictMode);
  Task<bool> opening = c.read(mailLauncherProvider).open(uri);
  const bool opened = co_await opening;
  // Asked after the wait, not before it, because the user can leave the screen while the mail
  // program is being looked up.
  if (opened || !stillShown()) co_return;

  // The second value of each action is what tells the answers apart below: false for "OK", true
  // for "Copy".
  const QList<AlertAction> actions{{qlm::tr("OK"), false, AlertKind::Cancel},
                                   {qlm::tr("Copy"), true, AlertKind::Plain}};
  const QString message =
      qlm::tr("Please check e-mail configuration and try again.") + QStringLiteral("\n\n") + address;
  Task<std::optional<QVariant>> asking =
      c.read(dialogServiceProvider).alert(qlm::tr("Oops!"), actions, message);
  const std::optional<QVariant> choice = co_await asking;
  // A dismissed alert gives no value and "OK" gives false; both end the flow with the clipboard
  // untouched.
  if (!choice || !choice->toBool()) co_return;
  QGuiApplication::clipboard()->setText(address);
  c.read(userNoticesProvider).showNotice(qlm::tr("Copied"));
}

Task<> showAboutDialog(ProviderContainer& c, StillShown stillShown) {
  const QString version = appVersion();
  if (!stillShown()) co_return;
  Task<void> showing =
      c.read(dialogServiceProvider).message(QStringLiteral("Quilmera"), qlm::tr("Version %@", {version}));
  co_await showing;
}

}  // namespace qlm
