#include "features/library/tag_edit/edit_track_sheets.h"

#include <QJSEngine>
#include <QScopeGuard>

#include "core/di/qml_container.h"
#include "core/utils/signal_wait.h"
#include "features/library/tag_edit/edit_track_request.h"

namespace qlm {

EditTrackSheets* EditTrackSheets::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, editTrackSheetsProvider);
}

Task<void> EditTrackSheets::edit(Track track) {
  if (!hasHost()) co_return;
  // The sheet may still read the request while it fades out: it goes with the event loop's next turn.
  auto* request = new EditTrackRequest(track.id);
  QJSEngine::setObjectOwnership(request, QJSEngine::CppOwnership);
  const auto later = qScopeGuard([request] { request->deleteLater(); });
  emit sheetRequested(request);
  if (!request->isClosed()) co_await nextEmission(request, &EditTrackRequest::closed);
}

void connectEditTrackDialog(ProviderContainer& c) {
  c.override<TrackEditDialog>(trackEditDialogProvider, c.shared(editTrackSheetsProvider));
}

}  // namespace qlm
