#pragma once
// The edit-track dialog of the running program: each request becomes an EditTrackRequest that
// the main window's EditTrackSheetLayer shows as a sheet (EditTrackSheet), and the request's task
// completes when that sheet has closed. Changes reach the lists through the database, so the
// dialog gives no result. With no layer attached there is no window to show it in, and a request
// completes at once.
//
// UI thread. Start-up makes it the value of trackEditDialogProvider (connectEditTrackDialog).

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/library/track_list/track_dialogs.h"
#include "shared/widgets/hosted_requests.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class EditTrackRequest;

class EditTrackSheets : public HostedRequests, public TrackEditDialog {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  /// Not default-constructible on purpose: QML would make its own instance instead of calling create.
  explicit EditTrackSheets(QObject* parent) : HostedRequests(parent) {}
  static EditTrackSheets* create(QQmlEngine* qml, QJSEngine* js);

  bool canEdit() const override { return true; }
  /// Opens the sheet for `track` and completes when it has closed.
  Task<void> edit(Track track) override;

 signals:
  void sheetRequested(qlm::EditTrackRequest* request);
};

inline const Provider<EditTrackSheets> editTrackSheetsProvider{
    "editTrackSheetsProvider", [](ProviderContainer&) { return std::make_shared<EditTrackSheets>(nullptr); }};

/// Makes the sheets the edit-track dialog that track menus, the selection and the player open.
void connectEditTrackDialog(ProviderContainer& c);

}  // namespace qlm
