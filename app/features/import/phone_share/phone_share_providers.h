#pragma once
// The phone-share controller of the provider container, over the library, the song storage, the
// artwork store and the library's import.

#include "core/di/provider.h"
#include "features/import/phone_share/phone_share_controller.h"

namespace qlm {

std::shared_ptr<PhoneShareController> makePhoneShareController(ProviderContainer& c);
inline const Provider<PhoneShareController> phoneShareControllerProvider{"phoneShareControllerProvider",
                                                                         makePhoneShareController};

}  // namespace qlm
