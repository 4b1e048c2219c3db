#pragma once
// How the sidebar and the shortcuts change the section: the grouped entry comes back on the
// segment last chosen there, and every detail screen and the now-playing screen close. The
// equalizer panel, the queue panel and selection mode stay as they are.

#include "core/di/provider.h"
#include "shared/navigation/app_section.h"

namespace qlm {

void openTab(ProviderContainer& c, AppSection section);

}  // namespace qlm
