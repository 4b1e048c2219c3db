#include <QtTest>

#include "features/backup/phone_library/ios_library_writer.h"
#include "ios_library_fixture.h"

using namespace qlm;
using qlm::test::RawRealm;

// The shipped template and every file written from it must carry exactly the phone edition's
// tables, with their column names and types and a text primary key, at schema version 7: the
// phone edition opens the file by that schema.
class IosLibrarySchemaTest : public QObject {
  Q_OBJECT
 private slots:
  void carriesThePhoneSchema_data() {
    QTest::addColumn<bool>("written");
    QTest::newRow("the shipped template") << false;
    QTest::newRow("a written library") << true;
  }
  void carriesThePhoneSchema() {
    QFETCH(bool, written);
    QTemporaryDir dir;
    QString path = dir.filePath("template.realm");
    qlm::test::copyTemplate(path);
    if (written) {
      BackupContents c;
      BackupTrack track;
      track.id = "t";
      track.file = "t.mp3";
      c.tracks = {track};
      writeIosLibrary(c, dir.filePath("default.realm"), path);
      path = dir.filePath("default.realm");
    }
    RawRealm file(path, true);
    QCOMPARE(file.schemaVersion(), uint64_t(7));
    QCOMPARE(realm_get_num_classes(file.get()), size_t(4));
    for (const auto& table : qlm::test::phoneTables()) {
      QVERIFY2(file.hasTable(table.name), table.name);
      const realm_class_info_t info = file.table(table.name);
      QCOMPARE(QByteArray(info.primary_key), QByteArray("id"));
      QMap<QByteArray, int> actual, expected;
      for (const auto& c : file.columns(table.name)) {
        QCOMPARE(int(c.collection_type), int(RLM_COLLECTION_TYPE_NONE));
        actual.insert(c.name, c.type);
      }
      for (const auto& c : table.columns) expected.insert(c.name, c.type);
      QCOMPARE(actual, expected);
    }
  }

  void theTemplateIsEmpty() {
    QTemporaryDir dir;
    qlm::test::copyTemplate(dir.filePath("template.realm"));
    RawRealm file(dir.filePath("template.realm"), true);
    for (const auto& table : qlm::test::phoneTables()) QCOMPARE(file.rows(table.name).size(), size_t(0));
  }
};

QTEST_GUILESS_MAIN(IosLibrarySchemaTest)
#include "ios_library_schema_test.moc"
