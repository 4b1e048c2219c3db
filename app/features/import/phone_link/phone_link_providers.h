#pragma once
// The phone-link controller of the provider container, over the library, the song storage, the
// artwork store and the library's import.

#include "core/di/provider.h"
#include "features/import/phone_link/phone_link_controller.h"

namespace qlm {

std::shared_ptr<PhoneLinkController> makePhoneLinkController(ProviderContainer& c);
inline const Provider<PhoneLinkController> phoneLinkControllerProvider{"phoneLinkControllerProvider",
                                                                       makePhoneLinkController};

}  // namespace qlm
