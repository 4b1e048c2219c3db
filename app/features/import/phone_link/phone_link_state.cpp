/*
 * A starting link is the default state with its phase set to waiting.
 */
#include "features/import/phone_link/phone_link_state.h"

namespace qlm {

PhoneLinkState PhoneLinkState::starting() {
  PhoneLinkState state;
  state.phase = LinkPhase::waiting;
  return state;
}

}  // namespace qlm
