#pragma once
// What the settings screen's "Contact Us" and "About" rows do. Each reads what it needs from the
// provider container: the library's repositories, the clock, the mail launcher, the dialogs and
// the notices. `stillShown` says whether the settings screen is still on screen: nothing is shown
// over a screen the user has left while the flow waited.
//
// UI thread. Neither fails: the mail launcher never throws, and a dialog that cannot be shown
// completes as dismissed.

#include <functional>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/settings/support_mail.h"

namespace qlm {

using StillShown = std::function<bool()>;

/// The facts of the support mail, counted from the library in `c` now.
Task<SupportMailFacts> gatherSupportFacts(ProviderContainer& c);

/// Composes the support mail and hands it to the mail launcher. When no mail program took it and
/// the screen is still shown, an alert gives the support address with "OK" and "Copy"; "Copy"
/// puts the address on the clipboard and shows the notice "Copied".
Task<> contactUs(ProviderContainer& c, StillShown stillShown);

/// The about dialog: "Quilmera" and "Version <version>", with "Done".
Task<> showAboutDialog(ProviderContainer& c, StillShown stillShown);

}  // namespace qlm
