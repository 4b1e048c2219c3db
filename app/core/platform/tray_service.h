#pragma once
// The tray icon: the application's icon with the tooltip "Quilmera" and a menu of the main
// transport actions, a way back to the window and a way out of the program. A left click on the
// icon brings the window to the front; the menu opens on a right click. The menu's labels follow
// the interface language, rebuilt at every change. Closing the window does not hide into the tray:
// it runs the exit sequence.
//
// On Linux desktops the icon is a StatusNotifierItem where the desktop offers one (Qt's tray).
// UI thread only; needs a QApplication. One per process (trayServiceProvider).

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/di/provider.h"

class QMenu;
class QSystemTrayIcon;

namespace qlm {

struct TrayActions {
  std::function<void()> show;
  std::function<void()> playPause;
  std::function<void()> next;
  std::function<void()> previous;
  std::function<void()> quit;
};

class TrayService : public QObject {
  Q_OBJECT
 public:
  static constexpr char kTooltip[] = "Quilmera";  // the product's name: never translated

  explicit TrayService(TrayActions actions,
                       QString iconPath = QStringLiteral(":/Quilmera/assets/icons/app_icon.png"));
  ~TrayService() override;

  /// Puts up the icon, its tooltip and its menu, and follows language changes.
  void start();
  /// Runs the menu entry with this key ("show", "play_pause", "next", "previous", "quit"); an
  /// unknown key does nothing.
  void choose(const QString& key);

  QSystemTrayIcon* icon() const { return icon_.get(); }
  QMenu* menu() const { return menu_.get(); }

 private:
  void buildMenu();

  TrayActions actions_;
  QString iconPath_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

/// Wired to the window, the playback controller and the exit sequence of the container.
std::shared_ptr<TrayService> makeTrayService(ProviderContainer& container);

inline const Provider<TrayService> trayServiceProvider{"trayServiceProvider", makeTrayService};

}  // namespace qlm
