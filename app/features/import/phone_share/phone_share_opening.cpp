/*
 * Publishes a request through shared cells, storing it before setting the flag that opens the
 * screen.
 */
#include "features/import/phone_share/phone_share_opening.h"

#include "shared/navigation/screen_flags.h"

namespace qlm {

void openPhoneShare(ProviderContainer& c, PhoneShareOpening opening) {
  static quint64 lastSerial = 0;
  // Counts from 1, so no request equals the cell's initial value with serial 0.
  opening.serial = ++lastSerial;
  c.read(phoneShareOpeningProvider).set(std::move(opening));
  c.read(cloudBrowserOpenProvider).set(false);
  c.read(selectedSectionProvider).set(AppSection::importSrc);
  c.read(phoneShareOpenProvider).set(true);
}

}  // namespace qlm
