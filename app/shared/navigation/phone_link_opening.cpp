/*
 * Opens the phone link screen within the import section, closing the other import screens first.
 */
#include "shared/navigation/phone_link_opening.h"

#include "shared/navigation/screen_flags.h"

namespace qlm {

void openPhoneLink(ProviderContainer& c, PhoneLinkOpening opening) {
  static quint64 lastSerial = 0;
  // A fresh serial makes each opening differ from the last, even with equal contents.
  opening.serial = ++lastSerial;
  c.read(phoneLinkOpeningProvider).set(std::move(opening));
  c.read(phoneShareOpenProvider).set(false);
  c.read(cloudBrowserOpenProvider).set(false);
  c.read(selectedSectionProvider).set(AppSection::importSrc);
  c.read(phoneLinkOpenProvider).set(true);
}

}  // namespace qlm
