/*
 * Routes a left click on the icon and every menu entry by text key through choose, which runs the
 * matching callback of actions_. start creates the menu and the icon and then calls buildMenu,
 * which needs the menu to exist and runs again at each language change. makeTrayService fills the
 * callbacks with lambdas that look their services up in the container when they run.
 */
#include "core/platform/tray_service.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/platform/app_exit.h"
#include "core/platform/window_service.h"
#include "core/playback/playback_controller.h"
#include "core/ui/background_task.h"
#include "core/ui/user_notices.h"
#include "core/utils/log_categories.h"

namespace qlm {

TrayService::TrayService(TrayActions actions, QString iconPath)
    : actions_(std::move(actions)), iconPath_(std::move(iconPath)) {}

// The icon goes before the menu it shows.
TrayService::~TrayService() {
  icon_.reset();
  menu_.reset();
}

void TrayService::start() {
  // icon_ is set even where the desktop has no tray, so a second call does nothing there either
  // and connects nothing twice.
  if (icon_) return;
  menu_ = std::make_unique<QMenu>();
  icon_ = std::make_unique<QSystemTrayIcon>();
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) choose(QStringLiteral("show"));
  });
  icon_->setIcon(QIcon(iconPath_));
  icon_->setToolTip(QString::fromLatin1(kTooltip));
  buildMenu();
  icon_->setContextMenu(menu_.get());
  connect(&L10n::instance(), &L10n::changed, this, &TrayService::buildMenu);
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    qCInfo(lcTray).noquote() << "tray: this desktop shows no tray icons; the player runs without one";
    return;
  }
  icon_->show();
}

void TrayService::buildMenu() {
  // Clearing deletes the old actions, and their connections go with them. The QMenu itself stays,
  // so the icon's context menu remains valid across rebuilds.
  menu_->clear();
  const auto add = [this](const char* key, const QString& label) {
    QAction* action = menu_->addAction(label);
    action->setData(QString::fromLatin1(key));
    // The lambda keeps only the pointer, so key must outlive the action; the string literals below
    // do.
    connect(action, &QAction::triggered, this, [this, key] { choose(QString::fromLatin1(key)); });
  };
  add("show", qlm::tr("Show"));
  add("play_pause", qlm::tr("Play / Pause"));
  add("next", qlm::tr("Next"));
  add("previous", qlm::tr("Previous"));
  menu_->addSeparator();
  add("quit", qlm::tr("Quit"));
}

void TrayService::choose(const QString& key) {
  const std::function<void()>* action = key == QLatin1String("show")         ? &actions_.show
                                        : key == QLatin1String("play_pause") ? &actions_.playPause
                                        : key == QLatin1String("next")       ? &actions_.next
                                        : key == QLatin1String("previous")   ? &actions_.previous
                                        : key == QLatin1String("quit")       ? &actions_.quit
                                                                             : nullptr;
  // The pointer is null for an unknown key, and the function behind it may be empty; calling an
  // empty one would throw.
  if (action && *action) (*action)();
}

std::shared_ptr<TrayService> makeTrayService(ProviderContainer& c) {
  // Read when chosen: the tray is up before the player is needed.
  const auto transport = [&c](Task<> (PlaybackController::*operation)(), const char* what) {
    // The container is held by reference and must outlive the service; operation and what are
    // copied, since they are gone once transport returns.
    return [&c, operation, what] {
      runInBackground((c.read(playbackControllerProvider).*operation)(), lcTray, QString::fromLatin1(what),
                      &c.read(userNoticesProvider));
    };
  };
  TrayActions actions;
  actions.show = [&c] { c.read(windowServiceProvider).showAndFocus(); };
  actions.playPause = transport(&PlaybackController::togglePlay, "play or pause from the tray");
  actions.next = transport(&PlaybackController::next, "skip to the next track from the tray");
  actions.previous = transport(&PlaybackController::previous, "go back from the tray");
  actions.quit = [&c] {
    runInBackground(c.read(appExitProvider).quit(), lcQuit, QStringLiteral("quit from the tray"));
  };
  return std::make_shared<TrayService>(std::move(actions));
}

}  // namespace qlm
