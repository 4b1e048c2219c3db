/*
 * Checks the preference store from outside: values are set through it, then read back from a
 * second store on the same path, from the file's bytes, or from a writer that catches the bytes.
 * Tests that touch the disk work in a temporary app environment of their own. Where a test needs
 * to know what reached the disk, it first runs the write's task to its end. Others put a damaged,
 * foreign or oversized file in place before the store is opened, and check both what the store
 * then holds and what is left in the folder.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QtTest>
#include <functional>
#include <future>

#include "support/run_task.h"

#include "core/prefs/preference_file_read.h"
#include "core/prefs/preference_store.h"
#include "core/utils/file_error.h"
#include "support/file_size_limit.h"
#include "support/temp_app_env.h"

using qlm::PreferenceStore;

namespace {

// A file that is missing or cannot be opened gives empty bytes, the same as an empty file, so the
// callers compare with content that is not empty.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts bytes in place without the store, for files it did not write itself. The folder is made
// first, since opening a file for writing does not create it. The bytes are flushed when f goes
// out of scope, so the file is complete once this returns.
void writeRaw(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class PreferenceStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void valuesKeepTheirTypesAcrossReopening() {
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    {
      // The inner block destroys this store before the next one opens the path, so the values
      // below can only come from the file.
      auto store = PreferenceStore::open(path);
      QVERIFY(store->isEmpty());
      // The same number is saved as a real here and as an integer in the next line. In the file
      // 83.0 and 83 could look alike, so the type has to be stored with the value.
      qlm::test::runTask(store->setDouble("player_volume", 83.0));
      qlm::test::runTask(store->setInt("count", 83));
      // The cast comes before the shift, because a plain 1 is an int and shifting it by 60 would
      // be undefined. The result needs more than 32 bits.
      qlm::test::runTask(store->setInt("big", qint64(1) << 60));
      qlm::test::runTask(store->setString("theme_mode", "dark"));
      qlm::test::runTask(store->setBool("show_duration", false));
      qlm::test::runTask(store->setStringList("recent_searches", {"a", "Ä b"}));
      qlm::test::runTask(store->setDouble("speed", 1.25));
    }
    auto store = PreferenceStore::open(path);
    QCOMPARE(store->getDouble("player_volume"), std::optional<double>(83.0));
    QVERIFY(!store->getInt("player_volume"));  // a real is not read as an integer
    QCOMPARE(store->getInt("count"), std::optional<qint64>(83));
    QVERIFY(!store->getDouble("count"));
    QCOMPARE(store->getInt("big"), std::optional<qint64>(qint64(1) << 60));
    QCOMPARE(store->getString("theme_mode"), std::optional<QString>("dark"));
    QCOMPARE(store->getBool("show_duration"), std::optional<bool>(false));
    QCOMPARE(store->getStringList("recent_searches"), std::optional<QStringList>({"a", "Ä b"}));
    QCOMPARE(store->getDouble("speed"), std::optional<double>(1.25));
    QCOMPARE(store->keys().size(), 7);
  }

  // A saved queue changes while earlier writes of it are still being made into text: each write
  // takes the values of its own moment, and the file ends with the newest.
  void writesStartedTogetherEndWithTheNewest() {
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    QStringList ids;
    for (int i = 0; i < 100000; ++i) ids << QStringLiteral("id %1").arg(i);
    {
      auto store = PreferenceStore::open(path);
      // The three tasks are started before any is run to its end. The list changes after the first
      // start, so that write must not see the removal made for the second.
      qlm::Task<> first = store->setStringList("last_session_ids", ids);
      ids.removeFirst();
      qlm::Task<> second = store->setStringList("last_session_ids", ids);
      qlm::Task<> third = store->setInt("count", 3);
      // The store answers with the newest value at once, before the writes are finished: 100000
      // ids less the one removed.
      QCOMPARE(store->getStringList("last_session_ids")->size(), 99999);
      qlm::test::runTask(std::move(first));
      qlm::test::runTask(std::move(second));
      qlm::test::runTask(std::move(third));
    }
    auto store = PreferenceStore::open(path);
    QCOMPARE(store->getStringList("last_session_ids"), std::optional<QStringList>(ids));
    QCOMPARE(store->getInt("count"), std::optional<qint64>(3));
  }

  // Each write's file is the whole document of the store's values at that moment, whichever keys
  // changed since the last write and however (set, setMany, remove, a kept entry taken over).
  void eachWriteGivesTheWholeDocument() {
    // This object is both what the store starts from and the model of what it should write.
    // theme_mode and last_session_ids have the form of stored values; other_events does not and is
    // carried along as it is.
    QJsonObject expected = QJsonDocument::fromJson(R"({"other_events": [1, {"x": 2}],
        "theme_mode": {"text": "light"}, "last_session_ids": {"texts": ["a", "b"]}})")
                               .object();
    QByteArray written;
    // The writer only catches the bytes, so the path need not exist and the disk is not touched.
    // It holds a reference to written, which is therefore declared before the store.
    PreferenceStore store("/nonexistent/preferences.json", expected,
                          [&](const QString&, const QByteArray& bytes) { written = bytes; });
    const auto put = [&](const char* key, const qlm::PrefValue& value) {
      expected.insert(key, qlm::encodePrefValue(value));
    };
    // Each step first changes the model and then returns the task of the same change in the store.
    // The steps build on one another, so their order matters: theme_mode is set, removed and set
    // again, and a step taken out changes what the later ones test.
    const std::vector<std::function<qlm::Task<>()>> steps{
        [&] {
          put("player_volume", 40.0);
          return store.setDouble("player_volume", 40.0);
        },
        [&] {
          put("last_session_ids", QStringList{"a", "b", "c"});
          return store.setStringList("last_session_ids", {"a", "b", "c"});
        },
        [&] {
          put("player_volume", 41.0);
          return store.setDouble("player_volume", 41.0);
        },
        [&] {
          put("last_session_ids", QStringList{"c"});
          put("theme_mode", QString("dark"));
          return store.setMany({{"last_session_ids", QStringList{"c"}}, {"theme_mode", QString("dark")}});
        },
        [&] {
          expected.remove("theme_mode");
          return store.remove("theme_mode");
        },
        [&] {
          // The array kept since the start gives way to a value under the same key, and must
          // appear once, in its new form.
          put("other_events", QString("ours"));
          return store.setString("other_events", "ours");
        },
        [&] {
          put("theme_mode", QString("light"));
          return store.setString("theme_mode", "light");
        },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
      qlm::test::runTask(steps[i]());
      // The bytes are compared after every step, not only at the end, so a wrong text that a later
      // write would repair is still caught. The message counts steps from 0.
      QVERIFY2(written == QJsonDocument(expected).toJson(QJsonDocument::Indented),
               qPrintable(QStringLiteral("step %1:\n%2").arg(i).arg(QString::fromUtf8(written))));
    }
  }

  void removeAndSetManyReachTheFile() {
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    {
      auto store = PreferenceStore::open(path);
      // Two keys go out in one call and one of them is removed by a second write, so the reopened
      // store shows whether both the adding and the removal reached the disk.
      qlm::test::runTask(store->setMany({{"a", QString("1")}, {"b", 2.5}}));
      qlm::test::runTask(store->remove("a"));
    }
    auto store = PreferenceStore::open(path);
    QVERIFY(!store->contains("a"));
    QCOMPARE(store->getDouble("b"), std::optional<double>(2.5));
  }

  void entriesItDoesNotKnowAreKept() {
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    writeRaw(path, R"({"other_events": [1, {"x": 2}], "theme_mode": {"text": "light"}})");
    auto store = PreferenceStore::open(path);
    QCOMPARE(store->getString("theme_mode"), std::optional<QString>("light"));
    // An entry that is not in the form of a stored value is not offered as a preference, yet it
    // has to be in the file after the next write, which is checked below.
    QVERIFY(!store->contains("other_events"));
    qlm::test::runTask(store->setBool("flag", true));
    const QJsonObject file = QJsonDocument::fromJson(readAll(path)).object();
    // The expected array is wrapped in another one and taken out with at(0), which gives it as a
    // QJsonValue, the type that value() returns.
    QCOMPARE(file.value("other_events"), QJsonDocument::fromJson(R"([[1, {"x": 2}]])").array().at(0));
    QCOMPARE(file.value("flag").toObject().value("bool"), QJsonValue(true));
  }

  void anUnreadableFileIsSetAsideNotLost_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");  // as the log line ends
    QTest::newRow("broken JSON") << QByteArray("{ not json") << "unterminated object";
    QTest::newRow("a list") << QByteArray(R"([{"theme_mode": {"text": "light"}}])")
                            << "it holds a JSON array, not an object";
  }
  void anUnreadableFileIsSetAsideNotLost() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    writeRaw(path, content);
    // This has to stand before the store is opened, since that is when the warning comes. QTest
    // also fails the test if the message never arrives, so the log line is checked as well as
    // silenced. The reason is escaped so that its characters match literally.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^prefs: unreadable preference file set aside as .+ : " +
                                            QRegularExpression::escape(reason) + "$"));
    auto store = PreferenceStore::open(path);
    QVERIFY(store->isEmpty());
    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({"preferences.json.corrupt-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    // The renamed file must hold the very bytes found, so that its content can still be recovered
    // by hand.
    QCOMPARE(readAll(QFileInfo(path).absolutePath() + "/" + aside.first()), content);
  }

  // Something else than a file of settings in the place of the preference file or of the saved
  // queue's file: the start neither waits on it nor reads gigabytes, the log says why, the thing
  // is set aside as it is, and every other setting is there.
  void aPipeOrAHugeFileInPlaceNeitherHoldsTheStartNorIsLost_data() {
    QTest::addColumn<bool>("sideFile");  // in the place of the queue's file, else of the preference file
    QTest::addColumn<bool>("pipe");      // else a sparse file far larger than any setting
    QTest::newRow("a named pipe as the preference file") << false << true;
    QTest::newRow("a named pipe as the queue's file") << true << true;
    QTest::newRow("a huge preference file") << false << false;
    QTest::newRow("a huge queue file") << true << false;
  }
  void aPipeOrAHugeFileInPlaceNeitherHoldsTheStartNorIsLost() {
    QFETCH(bool, sideFile);
    QFETCH(bool, pipe);
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    const QString side =
        QFileInfo(path).absolutePath() + "/preferences.last_session_ids.0123456789abcdef.json";
    // The path where the odd thing is put; the later checks look for its renamed copy beside it.
    const QString odd = sideFile ? side : path;
    // Only this case has a preference file that can be read. It names the queue's file and holds a
    // second setting that must survive.
    if (sideFile)
      writeRaw(path, R"({"last_session_ids": {"file": "preferences.last_session_ids.0123456789abcdef.json"},
                         "theme_mode": {"text": "dark"}})");
    // Needed when the preference file itself is the odd thing: writeRaw, which would make the
    // folder, has not run then.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // One byte over the limit, the smallest size that must be refused.
    const qint64 hugeSize = qlm::kMostPreferenceFileBytes + 1;
    if (pipe) {
      QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
    } else {
      QFile huge(odd);
      QVERIFY(huge.open(QIODevice::WriteOnly));
      // Growing the file by resize writes no data, so on file systems with sparse files the test
      // does not take up this much disk.
      QVERIFY(huge.resize(hugeSize));
    }
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression("^prefs: unreadable preference file set aside as .+\\.corrupt-\\d+ : " +
                           QString(pipe ? "it is a named pipe, not a file"
                                        : "it holds \\d+ bytes or more, far more than any setting takes.*") +
                           "$"));
    // Opening runs on a thread of its own, because a plain open of a pipe for reading blocks until
    // somebody writes, and the test could then not report it.
    auto opening = std::async(std::launch::async, [&] { return PreferenceStore::open(path); });
    // A future from std::async waits for its thread when it is destroyed. Leaving the test with
    // the read still blocked would hang there, so the pipe is opened for writing and closed first,
    // which wakes the reader.
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Lets the read that waits on the pipe go on, so that the test ends.
      ::close(::open(QFile::encodeName(odd).constData(), O_WRONLY | O_NONBLOCK));
      QFAIL("opening the preferences waits on the pipe");
    }
    auto store = opening.get();
    // dark can come only from a readable preference file, so it is expected when the queue's file
    // was the odd one and nothing when the preference file was.
    QCOMPARE(store->getString("theme_mode"), sideFile ? std::optional<QString>("dark") : std::nullopt);
    QVERIFY(!store->contains("last_session_ids"));

    // QDir::System is needed for the pipe, which QDir does not list among the regular files.
    const QStringList aside =
        QDir(QFileInfo(odd).absolutePath())
            .entryList({QFileInfo(odd).fileName() + ".corrupt-*"}, QDir::System | QDir::Files);
    QCOMPARE(aside.size(), 1);
    const QFileInfo kept(QFileInfo(odd).absolutePath() + "/" + aside.first());
    // The pipe must still be there as something other than a regular file: renamed, not copied or
    // replaced. The huge file is checked by its size alone.
    if (pipe)
      QVERIFY(!kept.isFile() && kept.exists());
    else
      QCOMPARE(kept.size(), hugeSize);

    // With the odd thing out of the way the path must be usable again, for writing and for the
    // next start.
    qlm::test::runTask(store->setString("theme_mode", "light"));
    QCOMPARE(PreferenceStore::open(path)->getString("theme_mode"), std::optional<QString>("light"));
  }

  void aFailedWriteKeepsTheOldFileAndTheValue() {
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    auto store = PreferenceStore::open(path);
    qlm::test::runTask(store->setString("theme_mode", "dark"));
    const QByteArray before = readAll(path);
    {
      // No file may grow past the size of the present one. The next write holds all of that and
      // 200 characters more, so it cannot fit. The limit ends with the block, before the later
      // write.
      qlm::test::FileSizeLimit limit(static_cast<rlim_t>(before.size()));
      QVERIFY_THROWS_EXCEPTION(qlm::FileError,
                               qlm::test::runTask(store->setString("long", QString(200, 'x'))));
    }
    QCOMPARE(readAll(path), before);
    // The failed write does not take the value back: the store goes on answering with it while the
    // file still lacks it.
    QCOMPARE(store->getString("long"), std::optional<QString>(QString(200, 'x')));
    // A write of another key carries the value that failed before, since each write holds all the
    // store's values.
    qlm::test::runTask(store->setBool("later", true));
    auto reopened = PreferenceStore::open(path);
    QCOMPARE(reopened->getString("long"), std::optional<QString>(QString(200, 'x')));
  }

  // Reading the provider from a container without an override must throw, with a message naming
  // the provider. QFAIL stands right after the read, so it is reached only if nothing was thrown.
  void providerIsFixed() {
    qlm::ProviderContainer c;
    try {
      c.read(qlm::sharedPreferencesProvider);
      QFAIL("expected ProviderMissing");
    } catch (const qlm::ProviderMissing& e) {
      QCOMPARE(QString(e.what()), QString("sharedPreferencesProvider must be overridden"));
    }
  }
};

QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "preference_store_test.moc"
