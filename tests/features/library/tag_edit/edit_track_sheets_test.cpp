// The edit-track dialog that track menus and the player open: a request for the main window's
// sheet layer that completes once the sheet has closed, and nothing to wait for when no window
// shows sheets.

#include <QSignalSpy>
#include <QtTest>

#include "features/library/tag_edit/edit_track_request.h"
#include "features/library/tag_edit/edit_track_sheets.h"
#include "support/posted_events.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

/// Drives `edit` as a user would: the task runs while the sheet is "shown".
struct Editing {
  bool done = false;
  Task<> run(TrackEditDialog& dialog, Track track) {
    co_await dialog.edit(std::move(track));
    done = true;
  }
};

Track trackWithId(const QString& id) {
  Track t;
  t.id = id;
  return t;
}

}  // namespace

class EditTrackSheetsTest : public QObject {
  Q_OBJECT

 private slots:
  void theMenusOfferEditOnceTheSheetsAreConnected() {
    ProviderContainer c;
    QVERIFY(!c.read(trackEditDialogProvider).canEdit());
    connectEditTrackDialog(c);
    QVERIFY(c.read(trackEditDialogProvider).canEdit());
    QCOMPARE(&c.read(trackEditDialogProvider),
             static_cast<TrackEditDialog*>(&c.read(editTrackSheetsProvider)));
  }

  // Nobody to show a sheet: the edit ends without waiting for one to close. (A spy on the request
  // signal would be a receiver, that is a host, itself.)
  void withoutAWindowAnEditEndsAtOnce() {
    EditTrackSheets sheets(nullptr);
    Editing editing;
    Task<> running = editing.run(sheets, trackWithId("a"));
    QVERIFY(test::handlePostedEvents());
    QVERIFY(editing.done);
    test::runTask(std::move(running));
  }

  void anEditLastsUntilItsSheetCloses() {
    EditTrackSheets sheets(nullptr);
    auto layer = std::make_unique<QObject>();
    sheets.attachHost(layer.get());
    QPointer<EditTrackRequest> shown;
    const QMetaObject::Connection watching =
        connect(&sheets, &EditTrackSheets::sheetRequested, this, [&](EditTrackRequest* r) { shown = r; });

    Editing editing;
    Task<> running = editing.run(sheets, trackWithId("song-7"));
    QVERIFY(shown);
    QCOMPARE(shown->trackId(), QString("song-7"));
    QVERIFY(test::handlePostedEvents());  // an open sheet keeps the editing waiting
    QVERIFY(!editing.done);
    shown->close();
    shown->close();  // a second close (the window going away after a save) changes nothing
    QTRY_VERIFY(editing.done);
    QTRY_VERIFY(!shown);  // the request goes once the sheet let go of it
    test::runTask(std::move(running));

    layer.reset();  // the window went away: nobody shows sheets any more
    disconnect(watching);
    Editing later;
    Task<> again = later.run(sheets, trackWithId("song-8"));
    QVERIFY(test::handlePostedEvents());
    QVERIFY(later.done);
    test::runTask(std::move(again));
  }
};

QTEST_GUILESS_MAIN(EditTrackSheetsTest)
#include "edit_track_sheets_test.moc"
