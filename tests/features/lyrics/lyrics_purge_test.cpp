// Deleting tracks from the library forgets their lyrics: once the lyrics feature is connected, the
// delete flow's lyrics step deletes the records of the deleted tracks through the lyrics service,
// leaves the others, and a record that cannot be deleted stops neither the purge nor the deletion.

#include <QtTest>

#include "core/lyrics/lyrics_store.h"
#include "features/library/track_list/track_deletion.h"
#include "features/lyrics/lyrics_installation.h"
#include "support/run_task.h"

using namespace qlm;
using test::runTask;

class LyricsPurgeTest : public QObject {
  Q_OBJECT

  static StoredLyrics userRecord(const QString& text) {
    StoredLyrics record;
    record.text = text;
    record.updatedAt = QDateTime::currentDateTimeUtc();
    return record;
  }

 private slots:
  void deletedTracksLoseTheirRecordsOnly() {
    QTemporaryDir dir;
    auto store = LyricsStore::open(dir.path());
    for (const char* id : {"a", "b", "c", "kept"}) runTask(store->write(id, userRecord(id)));
    // "b" cannot be deleted: a folder stands where its record's file is.
    QVERIFY(runTask(store->read("b")));
    const QString bFile = *store->fileOf("b");
    QVERIFY(QFile::remove(bFile) && QDir().mkpath(bFile + "/blocker"));

    ProviderContainer container;
    container.override(lyricsStoreProvider, store);
    connectLyrics(container);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^lyrics: could not delete the record of b"));
    std::shared_ptr<TrackReleasers> releasers = makeTrackReleasers(container);
    runTask(releasers->lyrics({"a", "b", "c", "never-had-one"}));

    QCOMPARE(store->fileOf("a"), std::nullopt);
    QCOMPARE(store->fileOf("c"), std::nullopt);
    QCOMPARE(runTask(store->read("kept"))->text, QString("kept"));
  }
};

QTEST_GUILESS_MAIN(LyricsPurgeTest)
#include "lyrics_purge_test.moc"
