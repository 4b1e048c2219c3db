/*
 * Checks RestoreJournal::read, which parses the small JSON file that describes an unfinished
 * restore. A well-formed file gives its commit id and the names of the songs being moved in.
 * Everything else, a missing file included, gives an empty result and no partly filled journal.
 */
#include <QtTest>

#include "features/backup/restore/restore_journal.h"

class RestoreJournalTest : public QObject {
  Q_OBJECT
 private slots:
  void readsAWellFormedJournal() {
    QTemporaryDir dir;
    const QString path = dir.filePath("unfinished.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"commit":"c0ffee","movingIn":["a.mp3","B.MP3"]})");
    file.close();
    const auto journal = qlm::RestoreJournal::read(path);
    QVERIFY(journal);
    QCOMPARE(journal->commit, QString("c0ffee"));
    // Order and letter case are kept as written.
    QCOMPARE(journal->movingIn, (QStringList{"a.mp3", "B.MP3"}));
  }

  void refusesEveryOtherShape_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not json") << QByteArray("{\"commit\":");
    QTest::newRow("an array") << QByteArray("[]");
    QTest::newRow("commit not a text") << QByteArray(R"({"commit":5,"movingIn":[]})");
    QTest::newRow("commit missing") << QByteArray(R"({"movingIn":[]})");
    QTest::newRow("movingIn missing") << QByteArray(R"({"commit":"c"})");
    // One bad element spoils the whole journal; the good name before it is not returned alone.
    QTest::newRow("movingIn holds a number") << QByteArray(R"({"commit":"c","movingIn":["a.mp3",5]})");
    QTest::newRow("a name with a folder part") << QByteArray(R"({"commit":"c","movingIn":["../keep.mp3"]})");
    // The JSON escape stands for a single backslash, which separates folders on Windows.
    QTest::newRow("a name with a backslash") << QByteArray(R"({"commit":"c","movingIn":["a\\b.mp3"]})");
    // Has no separator in it, so a check for slashes alone would let it through.
    QTest::newRow("the parent folder") << QByteArray(R"({"commit":"c","movingIn":[".."]})");
    QTest::newRow("an empty name") << QByteArray(R"({"commit":"c","movingIn":[""]})");
  }
  void refusesEveryOtherShape() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QFile file(dir.filePath("unfinished.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(!qlm::RestoreJournal::read(file.fileName()));
  }

  void aMissingJournalReadsAsNone() {
    QTemporaryDir dir;
    QVERIFY(!qlm::RestoreJournal::read(dir.filePath("unfinished.json")));
  }
};

QTEST_GUILESS_MAIN(RestoreJournalTest)
#include "restore_journal_test.moc"
