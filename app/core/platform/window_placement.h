#pragma once
// Where the main window opens: where the user left it ("window_bounds"), as long as enough of it
// would be visible on one of the screens there are now; otherwise centred at 1180 x 760. Runs once
// at start-up, before the library is opened; the host shows the window with its first frame.

#include <QSizeF>

namespace qlm {

class PreferenceStore;
class WindowService;

inline constexpr char kWindowBoundsKey[] = "window_bounds";
inline constexpr char kWindowTitle[] = "Quilmera";  // never translated: a second start looks for it
inline const QSizeF kDefaultWindowSize(1180, 760);
inline const QSizeF kMinimumWindowSize(940, 620);

/// Places the still hidden window from the stored bounds (an unusable value gives the default
/// placement).
void configureWindow(WindowService& window, const PreferenceStore& preferences);

}  // namespace qlm
