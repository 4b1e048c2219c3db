#pragma once
// How "Contact Us" hands a mailto address to the desktop's mail program. A provider, so that
// tests put a launcher of their own in its place.
//
// The default one first looks, on a worker, for the program that the desktop opens mailto
// addresses with (desktop_handler.h): xdg-open starts even when none does, and its failure would
// otherwise go unseen. Without one it gives false at once; with one it opens the address through
// QDesktopServices. UI thread only.

#include <QUrl>
#include <functional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

struct MailLauncher {
  /// Gives true when a mail program took the address, false otherwise; never throws.
  std::function<Task<bool>(QUrl)> open;
};

/// The desktop's own: the mailto handler lookup, then QDesktopServices::openUrl.
MailLauncher desktopMailLauncher();

inline const Provider<MailLauncher> mailLauncherProvider{
    "mailLauncherProvider",
    [](ProviderContainer&) { return std::make_shared<MailLauncher>(desktopMailLauncher()); }};

}  // namespace qlm
