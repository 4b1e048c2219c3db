/*
 * Announces a sheet's closing once, setting the flag before the signal.
 */
#include "features/library/tag_edit/edit_track_request.h"

namespace qlm {

void EditTrackRequest::close() {
  if (closed_) return;
  closed_ = true;
  emit closed();
}

}  // namespace qlm
