// A large value (a saved queue) kept in a file of its own beside the preference file: the small
// writes around it stay small, the files on disk always make a whole set, a file of today's
// format is read, and a damaged or foreign reference loses nothing else.

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "core/prefs/preference_store.h"
#include "core/ui/user_notices.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "support/file_bytes.h"
#include "support/run_task.h"
#include "support/temp_app_env.h"

using qlm::PreferenceStore;
using qlm::test::runTask;

namespace {

QStringList queueOf(int count, int first = 0) {
  QStringList ids;
  for (int i = first; i < first + count; ++i)
    ids << QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
  return ids;
}

// The files of a preference folder by name (the preference file and its side files).
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct Write {
  QString file;
  qsizetype bytes = 0;
};

// The store's writes, by file name and size, made to disk as the store makes them.
struct WriteLog {
  QList<Write> writes;
  PreferenceStore::FileWriter writer() {
    return [this](const QString& path, const QByteArray& bytes) {
      writes << Write{QFileInfo(path).fileName(), bytes.size()};
      qlm::writeFileAtomically(path, bytes);
    };
  }
};

// The notices a user saw.
struct SeenNotices : qlm::UserNotices {
  QStringList texts;
  void showNotice(const QString& text, const QString&, const QString&) override { texts << text; }
};

}  // namespace

class PreferenceSideFilesTest : public QObject {
  Q_OBJECT
 private slots:
  // The 5-s position save beside a saved queue of 100 000 ids: one write of a few kilobytes, not
  // of the queue's megabytes.
  void aSmallWriteBesideALargeValueWritesOnlyTheSmallFile() {
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    WriteLog log;
    auto store = PreferenceStore::open(path, log.writer());
    runTask(store->setStringList("last_session_ids", queueOf(100000)));
    QCOMPARE(log.writes.size(), 2);  // the queue's own file, then the preference file naming it
    QVERIFY(log.writes[0].bytes > 3'000'000);
    QCOMPARE(log.writes[1].file, QString("preferences.json"));
    log.writes.clear();
    for (int second = 5; second <= 30; second += 5)
      runTask(store->setString("last_session_state", QStringLiteral("{\"posSeconds\":%1}").arg(second)));
    QCOMPARE(log.writes.size(), 6);
    for (const Write& w : log.writes) {
      QCOMPARE(w.file, QString("preferences.json"));
      QVERIFY2(w.bytes < 1024, qPrintable(QString::number(w.bytes)));
    }
    QCOMPARE(filesIn(env.folders().supportDir()).size(), 2);
    auto reopened = PreferenceStore::open(path);
    QCOMPARE(reopened->getStringList("last_session_ids"), std::optional<QStringList>(queueOf(100000)));
    QCOMPARE(reopened->getString("last_session_state"), std::optional<QString>("{\"posSeconds\":30}"));
  }

  // A library of today keeps its queue in the preference file itself: it is read, and the first
  // write moves it to a file of its own.
  void aQueueInThePreferenceFileItselfIsReadAndMovedOut() {
    qlm::test::TempAppEnv env;
    const QString path = PreferenceStore::filePathIn(env.folders().supportDir());
    const QJsonObject today{{"last_session_ids", qlm::encodePrefValue(queueOf(100000))},
                            {"player_volume", qlm::encodePrefValue(40.0)}};
    qlm::test::writeBytes(path, QJsonDocument(today).toJson());
    {
      auto store = PreferenceStore::open(path);
      QCOMPARE(store->getStringList("last_session_ids"), std::optional<QStringList>(queueOf(100000)));
      runTask(store->setDouble("player_volume", 41.0));
    }
    QVERIFY(qlm::test::fileBytes(path).size() < 1024);
    QCOMPARE(filesIn(env.folders().supportDir()).size(), 2);
    auto store = PreferenceStore::open(path);
    QCOMPARE(store->getStringList("last_session_ids"), std::optional<QStringList>(queueOf(100000)));
    QCOMPARE(store->getDouble("player_volume"), std::optional<double>(41.0));
  }

  // A new queue is written beside the old one, the preference file then names it and only then
  // the old one goes: a write that fails halfway leaves the earlier set whole, and the next start
  // removes the new file that nothing names. Without a restart, the next write puts the failed
  // values out whole.
  void aWriteThatFailsHalfwayLeavesTheEarlierSetWhole_data() {
    QTest::addColumn<bool>("restart");
    QTest::newRow("then a start") << true;
    QTest::newRow("then another write") << false;
  }
  void aWriteThatFailsHalfwayLeavesTheEarlierSetWhole() {
    QFETCH(bool, restart);
    qlm::test::TempAppEnv env;
    const QString folder = env.folders().supportDir();
    const QString path = PreferenceStore::filePathIn(folder);
    bool mainFails = false;
    auto store = PreferenceStore::open(path, [&](const QString& file, const QByteArray& bytes) {
      if (mainFails && file == path) throw qlm::FileError("write", file, EIO);
      qlm::writeFileAtomically(file, bytes);
    });
    runTask(store->setMany({{"last_session_ids", queueOf(5000)}, {"theme_mode", QString("dark")}}));
    const QStringList before = filesIn(folder);
    mainFails = true;
    QVERIFY_THROWS_EXCEPTION(
        qlm::FileError,
        runTask(store->setMany({{"last_session_ids", queueOf(5000, 1)}, {"theme_mode", QString("light")}})));
    QCOMPARE(filesIn(folder).size(), 3);  // the new queue's file is there, named by nothing
    if (restart) {
      store.reset();
      auto reopened = PreferenceStore::open(path);
      QCOMPARE(reopened->getStringList("last_session_ids"), std::optional<QStringList>(queueOf(5000)));
      QCOMPARE(reopened->getString("theme_mode"), std::optional<QString>("dark"));
      QCOMPARE(filesIn(folder), before);
      return;
    }
    mainFails = false;
    runTask(store->setBool("flag", true));
    store.reset();
    QCOMPARE(filesIn(folder).size(), 2);
    auto later = PreferenceStore::open(path);
    QCOMPARE(later->getStringList("last_session_ids"), std::optional<QStringList>(queueOf(5000, 1)));
    QCOMPARE(later->getString("theme_mode"), std::optional<QString>("light"));
  }

  // A nearly full disk: a new queue's megabytes no longer fit, a preference file of a few
  // kilobytes still does. Every small setting is saved all the same, the queue on disk stays the
  // one before, the user hears of it once, and the queue follows once the disk has room again.
  void aFullDiskKeepsTheSmallSettingsAndTellsOnce_data() {
    QTest::addColumn<bool>("queueOnDisk");
    QTest::addColumn<bool>("toldLater");  // notices are connected after the failure (the start)
    QTest::newRow("a queue saved before") << true << false;
    QTest::newRow("the first queue, failing during the start") << false << true;
  }
  void aFullDiskKeepsTheSmallSettingsAndTellsOnce() {
    QFETCH(bool, queueOnDisk);
    QFETCH(bool, toldLater);
    qlm::test::TempAppEnv env;
    const QString folder = env.folders().supportDir();
    const QString path = PreferenceStore::filePathIn(folder);
    if (queueOnDisk) {
      auto before = PreferenceStore::open(path);
      runTask(before->setMany({{"last_session_ids", queueOf(5000)}, {"theme_mode", QString("dark")}}));
    }
    bool full = true;
    const auto writer = [&](const QString& file, const QByteArray& bytes) {
      if (full && bytes.size() > 4096) throw qlm::DiskFull("write", file, ENOSPC);
      qlm::writeFileAtomically(file, bytes);
    };
    auto store = PreferenceStore::open(path, writer);
    SeenNotices notices;
    if (!toldLater) store->tellWriteFailuresTo(notices);

    QVERIFY_THROWS_EXCEPTION(qlm::DiskFull,
                             runTask(store->setStringList("last_session_ids", queueOf(5000, 1))));
    runTask(store->setString("theme_mode", "light"));
    runTask(store->setMany({{"player_volume", 30.0}, {"playback_speed", 1.5}}));
    QVERIFY_THROWS_EXCEPTION(qlm::DiskFull,
                             runTask(store->setStringList("last_session_ids", queueOf(5000, 2))));
    if (toldLater) {
      QVERIFY(notices.texts.isEmpty());
      store->tellWriteFailuresTo(notices);
    }
    QCOMPARE(notices.texts, QStringList{"Your settings could not be saved: the disk is full"});

    const auto onDisk = [&] { return PreferenceStore::open(path); };
    QCOMPARE(onDisk()->getString("theme_mode"), std::optional<QString>("light"));
    QCOMPARE(onDisk()->getDouble("player_volume"), std::optional<double>(30.0));
    QCOMPARE(onDisk()->getDouble("playback_speed"), std::optional<double>(1.5));
    QCOMPARE(onDisk()->getStringList("last_session_ids"),
             queueOnDisk ? std::optional<QStringList>(queueOf(5000)) : std::nullopt);

    full = false;
    runTask(store->setBool("flag", true));
    QCOMPARE(onDisk()->getStringList("last_session_ids"), std::optional<QStringList>(queueOf(5000, 2)));
    QCOMPARE(filesIn(folder).size(), 2);
    QCOMPARE(notices.texts.size(), 1);
  }

  void aDamagedOrForeignReferenceLosesNothingElse_data() {
    QTest::addColumn<QString>("named");
    QTest::addColumn<QByteArray>("content");  // of the named file, in the preference folder
    QTest::addColumn<bool>("keptAsRead");     // the entry is not ours and stays as it is
    QTest::addColumn<bool>("setAside");       // the named file is renamed aside, not removed
    const QString ours = "preferences.last_session_ids.0123456789abcdef.json";
    QTest::newRow("missing") << ours << QByteArray() << false << false;
    QTest::newRow("not json") << ours << QByteArray("{\"texts\": [\"a\"") << false << true;
    QTest::newRow("not a value") << ours << QByteArray("{\"texts\": [1, 2]}") << false << false;
    QTest::newRow("a path up") << "../preferences.last_session_ids.0123456789abcdef.json" << QByteArray()
                               << true << false;
    QTest::newRow("an absolute path") << "/etc/passwd" << QByteArray() << true << false;
    QTest::newRow("another file of the folder")
        << "library.json" << QByteArray("{\"texts\": [\"a\"]}") << true << false;
  }
  void aDamagedOrForeignReferenceLosesNothingElse() {
    QFETCH(QString, named);
    QFETCH(QByteArray, content);
    QFETCH(bool, keptAsRead);
    QFETCH(bool, setAside);
    qlm::test::TempAppEnv env;
    const QString folder = env.folders().supportDir();
    const QString path = PreferenceStore::filePathIn(folder);
    const QJsonObject reference{{"file", named}};
    qlm::test::writeBytes(path,
                          QJsonDocument(QJsonObject{{"last_session_ids", reference},
                                                    {"theme_mode", qlm::encodePrefValue(QString("dark"))}})
                              .toJson());
    if (!content.isEmpty()) qlm::test::writeBytes(QDir(folder).filePath(named), content);
    auto store = PreferenceStore::open(path);
    QVERIFY(!store->contains("last_session_ids"));
    QCOMPARE(store->getString("theme_mode"), std::optional<QString>("dark"));
    runTask(store->setBool("flag", true));
    const QJsonObject file = QJsonDocument::fromJson(qlm::test::fileBytes(path)).object();
    QCOMPARE(file.contains("last_session_ids"), keptAsRead);
    if (keptAsRead) QCOMPARE(file.value("last_session_ids"), QJsonValue(reference));
    QCOMPARE(filesIn(folder).filter(".corrupt-").size(), setAside ? 1 : 0);
    if (!content.isEmpty() && !setAside && keptAsRead)
      QCOMPARE(qlm::test::fileBytes(QDir(folder).filePath(named)), content);
  }
};

QTEST_GUILESS_MAIN(PreferenceSideFilesTest)
#include "preference_side_files_test.moc"
