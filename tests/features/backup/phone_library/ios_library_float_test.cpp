/*
 * Checks setRealmFloat, which puts a double into a 32-bit float column of a Realm row, on files
 * copied from the template. The value cases write through RealmFile and read back through
 * RawRealm, so what landed in the file is seen apart from the code that wrote it. The other
 * methods pin the refusals: a column of another type, a row without an open file, and a change
 * outside a write all end in a RealmError.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "features/backup/phone_library/ios_library_realm.h"
#include "features/backup/phone_library/realm_float.h"
#include "ios_library_fixture.h"

using namespace qlm;
using qlm::test::RawRealm;

class IosLibraryFloatTest : public QObject {
  Q_OBJECT
 private slots:
  void writesA32BitFloat_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("stored");
    QTest::newRow("exact") << 1.5 << 1.5f;
    QTest::newRow("narrowed") << 0.1 << 0.1f;
    QTest::newRow("negative") << -2.25 << -2.25f;
    // From here on the value has no finite 32-bit form, and each case expects 0. The largest float
    // is about 3.4e38, so 1e300 would otherwise turn into infinity.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0.0f;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0.0f;
    QTest::newRow("not a number") << std::nan("") << 0.0f;
    QTest::newRow("too large for a float") << 1e300 << 0.0f;
  }
  void writesA32BitFloat() {
    QFETCH(double, value);
    QFETCH(float, stored);
    QTemporaryDir dir;
    const QString path = dir.filePath("library.realm");
    qlm::test::copyTemplate(path);
    {
      RealmFile file = RealmFile::open(path, false, 7);
      file.beginWrite();
      const RealmRow row = file.createRow("Stats", "s");
      setRealmFloat(row, "startTime", value);
      file.commit();
    }
    // The RealmFile went out of scope with the block above, so this reads what was committed and
    // not the writer's own view.
    RawRealm file(path, true);
    const QVariant read = file.rows("Stats")[0]["startTime"];
    // Checked before the value, because toFloat() also converts a double and would hide a wrongly
    // typed cell.
    QCOMPARE(read.typeId(), int(QMetaType::Float));
    QCOMPARE(read.toFloat(), stored);
  }

  void refusesAColumnOfAnotherType_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("a double") << "createdDateTime"
                              << "'createdDateTime' is a double column, not a float one";
    QTest::newRow("an integer") << "createdYear"
                                << "'createdYear' is a int column, not a float one";
    QTest::newRow("a text") << "trackId"
                            << "'trackId' is a string column, not a float one";
    QTest::newRow("no such column") << "speed"
                                    << "'speed' is not a column of this table";
  }
  void refusesAColumnOfAnotherType() {
    QFETCH(QString, column);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("library.realm");
    qlm::test::copyTemplate(path);
    RealmFile file = RealmFile::open(path, false, 7);
    file.beginWrite();
    const RealmRow row = file.createRow("Stats", "s");
    try {
      setRealmFloat(row, column, 1.0);
      QFAIL("written");
    } catch (const RealmError& e) {
      QCOMPARE(e.message(), message);
    }
  }

  void needsARowThatIsInAnOpenFile() {
    const QString message = "setRealmFloat needs a row that is in a Realm";
    try {
      setRealmFloat(RealmRow{}, "startTime", 1.0);
      QFAIL("written without a row");
    } catch (const RealmError& e) {
      QCOMPARE(e.message(), message);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("library.realm");
    qlm::test::copyTemplate(path);
    RealmFile file = RealmFile::open(path, false, 7);
    file.beginWrite();
    RealmRow row = file.createRow("Stats", "s");
    // The row was valid when it was made and only its file has gone. It must get the same message
    // as the default-made RealmRow above, which never had a file.
    file.close();
    try {
      setRealmFloat(row, "startTime", 1.0);
      QFAIL("written into a closed file");
    } catch (const RealmError& e) {
      QCOMPARE(e.message(), message);
    }
  }

  void theEnginesRefusalIsItsLastError() {
    QTemporaryDir dir;
    const QString path = dir.filePath("library.realm");
    qlm::test::copyTemplate(path);
    RealmFile file = RealmFile::open(path, false, 7);
    file.beginWrite();
    const RealmRow row = file.createRow("Stats", "s");
    file.commit();  // outside a write the engine refuses every change
    QVERIFY_THROWS_EXCEPTION(RealmError, setRealmFloat(row, "startTime", 1.0));
  }
};

QTEST_GUILESS_MAIN(IosLibraryFloatTest)
#include "ios_library_float_test.moc"
