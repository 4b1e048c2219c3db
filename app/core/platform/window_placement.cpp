#include "core/platform/window_placement.h"

#include "core/platform/window_bounds.h"
#include "core/platform/window_service.h"
#include "core/prefs/preference_store.h"

namespace qlm {

void configureWindow(WindowService& window, const PreferenceStore& preferences) {
  std::optional<QRectF> place =
      parseWindowBounds(preferences.getStringList(QString::fromLatin1(kWindowBoundsKey)));
  if (place) place = acceptWindowBounds(*place, window.screenAreas());

  WindowOptions options;
  options.size = place ? place->size() : kDefaultWindowSize;
  options.centred = !place;
  options.minimumSize = kMinimumWindowSize;
  options.title = QString::fromLatin1(kWindowTitle);
  window.applyOptions(options);
  if (place) window.moveTo(place->topLeft());
  // Shown and focused by the host with the first frame, so that it never shows an empty window.
}

}  // namespace qlm
