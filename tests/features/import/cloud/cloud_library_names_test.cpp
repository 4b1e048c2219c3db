/*
 * Checks how cloud entries are matched with the songs in the library, and the names given to
 * downloads and their folders. CloudLibraryNames draws on LibraryTracks, which loads from the
 * database in the background, so the set of names starts empty and changes as tracks arrive.
 */
#include <QtTest>

#include "core/db/track_repository.h"
#include "features/import/cloud/cloud_download_item.h"
#include "features/import/cloud/cloud_library_names.h"
#include "features/library/library_tracks.h"
#include "support/library_fixture.h"

using namespace qlm;

class CloudLibraryNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void entriesMatchTheLibrarysFileNamesWithoutExtension() {
    test::TempLibrary library;
    Track stored = test::givenTrack("1");
    stored.filePath = "/songs/Blue Monday.flac";
    test::addTrack(*library.db, stored);
    SystemClock clock;
    // The loader passed in decides which tracks are read; here it is all of them.
    auto tracks = std::make_shared<LibraryTracks>(std::make_shared<TrackRepository>(*library.db), clock,
                                                  [](const TrackRepository& r) { return r.all(); });
    CloudLibraryNames names(tracks);
    QVERIFY(names.names().isEmpty());  // still loading
    QTRY_VERIFY(!tracks->loading());
    QCOMPARE(names.names(), QSet<QString>({"blue monday"}));
    // Case and extension are ignored, so an MP3 matches the stored FLAC. The whole name must fit,
    // though: "Blue" below does not.
    QVERIFY(cloudInLibrary(names.names(), CloudEntry{"x", "BLUE MONDAY.mp3", false, 1}));
    QVERIFY(!cloudInLibrary(names.names(), CloudEntry{"x", "Blue.mp3", false, 1}));

    QSignalSpy changed(&names, &CloudLibraryNames::changed);
    Track added = test::givenTrack("2");
    added.filePath = "/songs/Ceremony.mp3";
    test::addTrack(*library.db, added);
    // A track added later reaches the set without a reload by the test.
    QTRY_VERIFY(changed.count() > 0);
    QCOMPARE(names.names(), QSet<QString>({"blue monday", "ceremony"}));
  }

  void downloadKeysAndFoldersNameTheDrive() {
    QCOMPARE(cloudDownloadKey(CloudDriveId::googleDrive, CloudEntry{"abc", "a.mp3", false, 1}),
             QString("google_drive|abc"));
    QCOMPARE(cloudIncomingFolderName(CloudDriveId::googleDrive), QString("Google Drive"));
    QCOMPARE(cloudIncomingFolderName(CloudDriveId::yandex), QString("Yandex Disk"));
    const CloudDownloadItem item{CloudDriveId::box, {}, CloudDownloadPhase::downloading, 0.5};
    // A new phase drops the old progress, while new progress alone keeps the phase.
    QCOMPARE(item.copyWith(CloudDownloadPhase::failed).progress, std::nullopt);
    QCOMPARE(item.copyWith(std::nullopt, 0.7).phase, CloudDownloadPhase::downloading);
  }
};

QTEST_GUILESS_MAIN(CloudLibraryNamesTest)
#include "cloud_library_names_test.moc"
