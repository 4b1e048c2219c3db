// Archives whose directory lies, or whose entries are damaged, fail with a clear error and
// leave nothing half-written; none can write more than it states, or more than the disk holds.
#include <QtTest>

#include "archive_fixture.h"
#include "features/backup/backup_error.h"
#include "features/backup/zip/backup_archive.h"
#include "features/backup/zip/backup_password.h"
#include "support/zip_fixture.h"

using qlm::test::ExtractionPlace;
using qlm::test::filesBelow;
using qlm::test::FixtureEntry;

Q_DECLARE_METATYPE(QList<qlm::test::FixtureEntry>)

namespace {

const FixtureEntry kList{"default.realm", "r"};

QByteArray noise(qsizetype size) {
  QByteArray bytes(size, '\0');
  quint32 x = 12345;
  for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
  return bytes;
}

FixtureEntry song(const QByteArray& name, const QByteArray& data) { return {"songs/" + name, data}; }

}  // namespace

class HostileArchiveTest : public QObject {
  Q_OBJECT
 private slots:
  void failsAndLeavesNoPartialFile_data() {
    QTest::addColumn<QList<FixtureEntry>>("entries");
    QTest::addColumn<QString>("message");

    FixtureEntry bomb = song("bomb.mp3", QByteArray(4 * 1024 * 1024, '\0'));
    bomb.deflate = true;
    bomb.statedSize = 1000;
    QTest::newRow("deflates to more than it says")
        << QList{kList, bomb} << "an entry holds more than it says";

    FixtureEntry longer = song("a.mp3", "0123456789");
    longer.statedSize = 4;
    QTest::newRow("stored bytes beyond the size")
        << QList{kList, longer} << "an entry holds more than it says";

    FixtureEntry shorter = song("a.mp3", noise(5000));
    shorter.deflate = true;
    shorter.statedSize = 6000;  // the checksum is right: only the count shows it
    QTest::newRow("deflates to less than it says")
        << QList{kList, shorter} << "an entry holds less than it says";

    FixtureEntry storedShort = song("a.mp3", "0123456789");
    storedShort.password = qlm::backupPassword();
    storedShort.statedSize = 11;
    QTest::newRow("stored bytes short of the size")
        << QList{kList, storedShort} << "an entry holds less than it says";

    FixtureEntry wrongCrc = song("a.mp3", "song");
    wrongCrc.statedCrc = 0xDEADBEEF;
    QTest::newRow("checksum") << QList{kList, wrongCrc} << "damaged, or locked with another password";

    FixtureEntry bzip2 = song("a.mp3", "song");
    bzip2.statedMethod = 12;
    QTest::newRow("unknown method") << QList{kList, bzip2} << "entry packed with method 12";

    FixtureEntry tooShort = song("a.mp3", "");
    tooShort.password = qlm::backupPassword();
    tooShort.statedCompressedSize = 11;
    QTest::newRow("encrypted without its header") << QList{kList, tooShort} << "damaged entry";

    FixtureEntry pastTheEnd = song("a.mp3", noise(5000));
    pastTheEnd.localExtraLength = 0xFFFF;
    QTest::newRow("data beyond the end") << QList{kList, pastTheEnd} << "ends early";

    FixtureEntry shared = song("b.mp3", noise(40000));
    FixtureEntry again = song("c.mp3", noise(40000));
    again.sharesDataOf = 1;
    QTest::newRow("overlapping entries")
        << QList{kList, shared, again} << "entries overlap or reach past the end of the archive";

    FixtureEntry liar = song("a.mp3", "song");
    liar.statedCompressedSize = 0x7FFFFFFF;
    QTest::newRow("stored size beyond the file")
        << QList{kList, liar} << "entries overlap or reach past the end of the archive";
  }
  void failsAndLeavesNoPartialFile() {
    QFETCH(QList<FixtureEntry>, entries);
    QFETCH(QString, message);
    ExtractionPlace place;
    qlm::test::writeBytes(place.archive(), qlm::test::buildZip(entries));
    try {
      place.extract();
      QFAIL("a damaged archive was extracted");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::notABackup);
      QCOMPARE(error.message(), message);
    }
    // The library list before the damaged song was written whole, and goes with the failure.
    QVERIFY(filesBelow(place.songs()).isEmpty());
    QVERIFY(filesBelow(place.rest()).isEmpty());
  }

  // An entry that says it holds more than its data can is refused before a single byte is
  // written, and before the disk is asked for room that the archive could never fill.
  void sizesTheDataCannotHoldAreRefusedFirst_data() {
    QTest::addColumn<QList<FixtureEntry>>("entries");
    FixtureEntry stored = song("a.mp3", noise(123983));
    stored.password = qlm::backupPassword();
    stored.statedSize = 0xFFFFFFFE;
    QTest::newRow("stored, checksum right") << QList{kList, stored};
    FixtureEntry deflated = song("b.mp3", QByteArray(1000, '\0'));
    deflated.deflate = true;
    deflated.statedSize = 0xFFFFFFF0;
    QTest::newRow("deflated beyond what deflate can pack") << QList{kList, deflated};
  }
  void sizesTheDataCannotHoldAreRefusedFirst() {
    QFETCH(QList<FixtureEntry>, entries);
    ExtractionPlace place;
    qlm::test::writeBytes(place.archive(), qlm::test::buildZip(entries));
    try {
      place.extract();
      QFAIL("an entry that lies about its size was extracted");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::notABackup);
      QCOMPARE(error.message(), QString("an entry holds less than it says"));
      QCOMPARE(error.reason(), qlm::BackupReason::damaged);
    }
    QVERIFY(filesBelow(place.songs()).isEmpty());
    QVERIFY(filesBelow(place.rest()).isEmpty());
  }

  // Half a million tiny lyrics records are no library anyone has: the restore refuses them all
  // before it writes one, instead of spending minutes on them.
  void moreEntriesInOneFolderThanARestoreTakesAreRefused() {
    ExtractionPlace place;
    qlm::test::ArchiveContent content{{"default.realm", "r"}};
    for (quint64 i = 0; i <= qlm::kMaxEntriesPerFolder; ++i)
      content.append({"Lyrics/" + QString::number(i) + ".json", "{}"});
    qlm::test::writeEncryptedArchive(place.archive(), content);
    try {
      place.extract();
      QFAIL("an archive beyond the entry bound was extracted");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::notABackup);
      QCOMPARE(error.reason(), qlm::BackupReason::tooManyEntries);
    }
    QVERIFY(filesBelow(place.rest()).isEmpty());
  }

  void aDirectoryThatCannotBeReadIsNotABackup() {
    ExtractionPlace place;
    QByteArray archive = qlm::test::buildZip({kList, song("a.mp3", "song")});
    archive[archive.size() - 6] = '\x7F';  // the directory's offset points past the file
    qlm::test::writeBytes(place.archive(), archive);
    try {
      place.extract();
      QFAIL("an unreadable directory was accepted");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::notABackup);
      QVERIFY(!error.message().isEmpty());
    }
  }
};

QTEST_GUILESS_MAIN(HostileArchiveTest)
#include "hostile_archive_test.moc"
