/*
 * Starts the whole application in throw-away folders and checks what start-up leaves behind: its
 * phase, the view in the window, the values in the container and the files on disk. A test first
 * puts files in place and announces the log messages it expects, then starts the application,
 * since start-up works on what it finds there. Results that may arrive after the starting phase,
 * such as telemetry requests or the check for damage, are polled for with the QTRY macros rather
 * than read once.
 */
#include <QtTest>

#include <QQuickItem>

#include "app.h"
#include "app_start.h"
#include "core/db/library_database.h"
#include "core/diagnostics/playback_log.h"
#include "core/l10n/tr.h"
#include "core/lyrics/lyrics_store.h"
#include "core/prefs/preference_store.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_state.h"
#include "engine/engine.h"
#include "features/library/artwork_store.h"
#include "features/playlists/playlist_prompts.h"
#include "support/damaged_library.h"
#include "support/fake_http_server.h"
#include "support/file_call_watch.h"
#include "support/loopback_telemetry.h"
#include "support/sqlite_lock_holder.h"

using Start = qlm::test::AppStart;
using qlm::test::writeFile;

class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this after each test function and each data row, also after a failure. The log is
  // stopped through a static call, so this needs no application object, which is already gone with
  // the test's local Start.
  void cleanup() { qlm::PlaybackLog::stop(); }

  void aFreshInstallStartsDarkWithEveryStoreOpen() {
    Start start;
    QVERIFY(start.run());
    QCOMPARE(start.app->phase(), qlm::App::Phase::running);
    QCOMPARE(start.rootSource(), QString("qrc:/Quilmera/QuilmeraApp.qml"));
    QVERIFY(start.app->container()->read(qlm::themeStateProvider).dark());
    QCOMPARE(start.engine.window().title(), QString("Quilmera"));

    // "theme_mode" reached the preference file.
    const QString prefsFile = qlm::PreferenceStore::filePathIn(start.support());
    // The file is opened anew on each try, so a write that comes after run() has returned is still
    // seen. A missing key reads as "" and keeps the wait going.
    QTRY_COMPARE(qlm::PreferenceStore::open(prefsFile)->getString("theme_mode").value_or(""),
                 QString("dark"));

    // The five values fixed from outside are in the container.
    qlm::ProviderContainer& c = *start.app->container();
    QCOMPARE(c.read(qlm::sharedPreferencesProvider).getString("theme_mode").value_or(""), QString("dark"));
    // The library, artwork and lyrics belong under the support folder, while the songs belong
    // under the local data folder.
    QCOMPARE(c.read(qlm::realmProvider).connection().path(), start.support() + "/db/library.sqlite");
    QCOMPARE(c.read(qlm::artworkStoreProvider).folder(), start.support() + "/artwork");
    QCOMPARE(c.read(qlm::lyricsStoreProvider).directory(), start.support() + "/lyrics");
    QCOMPARE(c.read(qlm::appStorageProvider).songsDir(), start.local() + "/songs");
    QVERIFY(QFileInfo(start.support() + "/lyrics").isDir());
    QVERIFY(start.app->recoveryOk());

    // The playback log has its start line.
    QFile log(start.local() + "/logs/player.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("app "));
  }

  void theStartIsReportedWithTheLanguageAndTheLibrarySize() {
    qlm::test::FakeHttpServer server;
    Start start;
    // Set before run(), which hands the telemetry configuration to the App it makes.
    start.telemetry = qlm::test::loopbackTelemetry(server, "A-US-1");
    writeFile(qlm::PreferenceStore::filePathIn(start.support()), R"({"app_language":{"text":"en"}})");
    QVERIFY(start.run());
    QTRY_VERIFY(!server.requests().isEmpty());
    // A request body is a JSON array of events; the test looks at the first event of the first
    // request.
    const QJsonObject event =
        QJsonDocument::fromJson(server.requests().first().body).array().first().toObject();
    QCOMPARE(event["eventName"].toString(), QString("app_started"));
    QCOMPARE(event["props"].toObject(), (QJsonObject{{"language", "en"}, {"tracks", "0"}}));
    // Not a fresh install (a key is stored): the theme is not forced to dark.
    QCOMPARE(start.app->container()->read(qlm::themeControllerProvider).settings().mode,
             qlm::ThemeSettings::System);
  }

  // What the features report goes through the analytics that start-up made: the given endpoint,
  // in the session of "app_started".
  void theFeaturesReportThroughStartUpsAnalytics() {
    qlm::test::FakeHttpServer server;
    Start start;
    start.telemetry = qlm::test::loopbackTelemetry(server, "A-EU-2");
    QVERIFY(start.run());
    // Waiting for the first request before making the playlist keeps the order fixed: request 0
    // carries "app_started" and request 1 "playlist_created".
    QTRY_VERIFY(!server.requests().isEmpty());
    qlm::createPlaylistNamed(*start.app->container(), "Road trip");
    QTRY_COMPARE(server.requests().size(), 2);
    const auto eventOf = [&](int request) {
      return QJsonDocument::fromJson(server.requests()[request].body).array().first().toObject();
    };
    QCOMPARE(eventOf(0)["eventName"].toString(), QString("app_started"));
    QCOMPARE(eventOf(1)["eventName"].toString(), QString("playlist_created"));
    QCOMPARE(eventOf(1)["sessionId"], eventOf(0)["sessionId"]);
  }

  void aStoredThemeModeIsKept() {
    Start start;
    writeFile(qlm::PreferenceStore::filePathIn(start.support()), R"({"theme_mode":{"text":"light"}})");
    QVERIFY(start.run());
    QCOMPARE(start.app->container()->read(qlm::themeControllerProvider).settings().mode,
             qlm::ThemeSettings::Light);
    QVERIFY(!start.app->container()->read(qlm::themeStateProvider).dark());
  }

  void leftoversGoAndPendingDeletesAreRetried() {
    Start start;
    // Writes cut off by a kill before this run, and one that a writer of this run would own.
    const QString oldPrefsWrite = start.support() + "/.preferences.json.1700000000000000_1.tmp";
    const QString oldListWrite = start.local() + "/.delete-later.json.1700000000000000_2.tmp";
    const QString writeOfThisRun = start.support() + "/.preferences.json.99999999999999999_3.tmp";
    const QString notOurs = start.support() + "/.preferences.json.tmp";
    for (const QString& path : {oldPrefsWrite, oldListWrite, writeOfThisRun, notOurs}) writeFile(path, "{}");
    writeFile(start.local() + "/songs/.half.mp3.part", "x");
    writeFile(start.local() + "/songs/gone.mp3", "x");
    // The entry is a path below the local data folder with a leading slash, so "/songs/gone.mp3"
    // means the file written just above.
    writeFile(start.local() + "/delete-later.json", R"(["/songs/gone.mp3"])");
    // The watch has to exist before the start, or the calls made during start-up would be missed.
    qlm::test::FileCallWatch watch(start.songs());
    QVERIFY(start.run());
    // Listed and deleted by workers: a song folder of thousands does not hold the first frame.
    QVERIFY(watch.calls() >= 3);
    QCOMPARE(watch.onMainThread(), QStringList());
    QVERIFY(!QFileInfo::exists(start.local() + "/songs/.half.mp3.part"));
    QVERIFY(!QFileInfo::exists(start.local() + "/songs/gone.mp3"));
    QVERIFY(!QFileInfo::exists(oldPrefsWrite));
    QVERIFY(!QFileInfo::exists(oldListWrite));
    QVERIFY(QFileInfo::exists(writeOfThisRun));
    QVERIFY(QFileInfo::exists(notOurs));
  }

  void anUnreadableRestoreJournalStillStartsButSkipsStrays() {
    Start start;
    const QString journal = start.local() + "/incoming/restore/unfinished.json";
    // Text that is not JSON cannot be followed as a journal. Start-up is expected to warn and go
    // on rather than fail, and to keep the file.
    writeFile(journal, "not json");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("interrupted restore is not finished"));
    QVERIFY(start.run());
    QCOMPARE(start.app->phase(), qlm::App::Phase::running);
    QVERIFY(!start.app->recoveryOk());
    QVERIFY(QFileInfo::exists(journal));
  }

  // Another program holds the library of an earlier run: the window says that start-up waits
  // for it, and once the lock goes the start goes on to the main window.
  void aLockedLibraryIsWaitedForWhileTheWindowSaysSo() {
    Start start;
    const QString file = start.support() + "/db/library.sqlite";
    qlm::openAppRealm(start.support());  // made, and closed again
    qlm::test::SqliteLockHolder holder(file, qlm::test::SqliteLockHolder::Kind::everyone);
    QVERIFY(holder.holding());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^db: another program holds the library file"));
    // The App is made by hand because run() returns only once the starting phase is over. With the
    // lock held that does not happen, and run() would use up its 20 s before the window could be
    // looked at.
    start.app = std::make_unique<qlm::App>(start.engine, QStringList{}, start.env.folders());
    start.app->start();
    QTRY_COMPARE(start.rootSource(), QString("qrc:/Quilmera/StartupWaitingView.qml"));
    QCOMPARE(start.rootProperty("title").toString(), qlm::tr("Waiting for the library"));
    QVERIFY(start.rootProperty("message").toString().contains(file));
    QTest::qWait(1500);  // looks at the file go on
    // Still starting after 1.5 s: the wait has neither given up nor gone past the lock.
    QCOMPARE(start.app->phase(), qlm::App::Phase::starting);
    holder.release();
    QTRY_COMPARE_WITH_TIMEOUT(start.app->phase(), qlm::App::Phase::running, 10000);
    QCOMPARE(start.rootSource(), QString("qrc:/Quilmera/QuilmeraApp.qml"));
  }

  void aFailingStepShowsWhatFailedAndWhereTheDataIs() {
    Start start;
    writeFile(start.support() + "/db", "a file where the database folder belongs");
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("startup: Opening the library database failed: .+"));
    // run() is true here although start-up fails, because it reports just that the starting phase
    // ended; the phase below tells which way.
    QVERIFY(start.run());
    QCOMPARE(start.app->phase(), qlm::App::Phase::failed);
    QCOMPARE(start.rootSource(), QString("qrc:/Quilmera/StartupFailureView.qml"));
    QCOMPARE(start.rootProperty("failedStep").toString(), QString("Opening the library database"));
    QVERIFY(!start.rootProperty("reason").toString().isEmpty());
    QVERIFY(start.rootProperty("dataFolder").toString().contains(start.support()));
    QVERIFY(!QFileInfo::exists(start.support() + "/lyrics"));  // later steps did not run

    // The window can be closed from the message.
    auto* close = start.engine.root()->findChild<QObject*>("closeButton");
    QVERIFY(close);
    QSignalSpy quit(&start.engine.qmlEngine(), &QQmlEngine::quit);
    // This emits the button's signal without a mouse event. The call is direct within one thread,
    // so the spy, set up beforehand, can be read at once.
    QMetaObject::invokeMethod(close, "clicked");
    QCOMPARE(quit.count(), 1);
  }

  // The reason is a fragment that the shown message must contain, so the temporary folder in front
  // of it does not matter. Two rows share the library step, and the test tells them apart by their
  // reason.
  void aFailingStepSaysWhy_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("reason");
    QTest::newRow("preferences unreadable") << "Opening the preferences"
                                            << "preferences.json: Is a directory";
    QTest::newRow("artwork path is a file") << "Opening the artwork folder"
                                            << "/artwork: Not a directory";
    QTest::newRow("library is no database") << "Opening the library database"
                                            << "library.sqlite is damaged. Quilmera has not changed it";
    QTest::newRow("library folder is a file") << "Opening the library database"
                                              << "/db\": Not a directory";
  }

  void aFailingStepSaysWhy() {
    QFETCH(QString, step);
    QFETCH(QString, reason);
    Start start;
    // Stays empty except in the row with a damaged library, where it names the file that must come
    // through the failed start unchanged.
    QString kept;
    if (step == "Opening the preferences") {
      QDir().mkpath(qlm::PreferenceStore::filePathIn(start.support()));  // a folder in its place
    } else if (step == "Opening the artwork folder") {
      writeFile(start.support() + "/artwork", "a file where the artwork folder belongs");
    } else if (reason.contains("Not a directory")) {
      // A plain file named "db" keeps the folder for the library from being made.
      writeFile(start.support() + "/db", "a file where the library folder belongs");
    } else {
      kept = start.support() + "/db/library.sqlite";
      // 8192 bytes of 'x' lack the header that an SQLite file starts with, so the file is there
      // but cannot be read as a database.
      writeFile(kept, QByteArray(8192, 'x'));
    }
    const QByteArray before = qlm::test::fileBytes(kept);
    // The step goes into the pattern unescaped, which works because the step names hold just
    // letters and spaces.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("startup: " + step + " failed: .+"));
    QVERIFY(start.run());
    QCOMPARE(start.app->phase(), qlm::App::Phase::failed);
    QCOMPARE(start.rootProperty("failedStep").toString(), step);
    QVERIFY2(start.rootProperty("reason").toString().contains(reason),
             qPrintable(start.rootProperty("reason").toString()));
    // The bytes are compared and not just the file's existence, since the message promises that
    // the library was not changed.
    if (!kept.isEmpty()) QCOMPARE(qlm::test::fileBytes(kept), before);
  }

  void aLibraryDamagedInAnIndexIsFoundAfterTheFirstFrameAndNotWrittenTo() {
    Start start;
    const QString file = start.support() + "/db/library.sqlite";
    QDir().mkpath(start.support() + "/db");
    qlm::test::writeLibraryFile(file, 300);
    // The damage is put in a page of an index, not in the file's header, so that opening succeeds
    // and a later check has to find it.
    qlm::test::damagePage(file, qlm::test::filePathIndexPage(file));
    QVERIFY(start.run());
    QCOMPARE(start.app->phase(), qlm::App::Phase::running);  // the damage does not show at open
    qlm::LibraryDatabase& db = start.app->container()->read(qlm::realmProvider);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("the library file is damaged"));
    // run() does not show the window, so this is what lets a first frame be drawn and the check
    // after it begin. The expected message is announced before that.
    start.engine.window().show();
    QTRY_VERIFY_WITH_TIMEOUT(db.isDamaged(), 10000);
    // Tried after isDamaged() has turned true, since the refusal to write is expected to follow
    // from the damage found.
    QVERIFY_THROWS_EXCEPTION(qlm::DbError, db.ensureWritable());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
