#include <QtTest>

#include <QCoroTimer>
#include <QTemporaryDir>

#include "core/platform/open_files_service.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "support/run_task.h"

namespace {

// The library and the player as the service sees them: imports become "/songs/<name>" with a
// track each, unless the test says a file cannot be stored; every call is recorded in order.
struct Library {
  QStringList events;
  QStringList unstorable;
  int importDelayMs = 0;
  QStringList failing;  ///< names whose import throws

  qlm::OpenFilesParts parts() {
    // The callbacks capture `this`, so the library has to outlive the service built on it; the
    // tests declare it first.
    qlm::OpenFilesParts parts;
    parts.storeAndImport = [this](QStringList paths, QString source) { return import(paths, source); };
    parts.trackForStoredPath = [](const QString& stored) -> std::optional<qlm::Track> {
      // A file that was stored but has no track, which is a different case from one that could not
      // be stored.
      if (stored.endsWith("untracked.mp3")) return std::nullopt;
      qlm::Track track;
      track.id = "id:" + stored;
      track.filePath = stored;
      return track;
    };
    parts.play = [this](QList<qlm::Track> tracks) -> qlm::Task<bool> {
      QStringList ids;
      for (const qlm::Track& t : tracks) ids << t.id;
      events << "play " + ids.join(",");
      co_return true;
    };
    return parts;
  }

  // The arguments are taken by value because the coroutine may suspend while its caller's lists
  // are already gone.
  qlm::Task<QList<std::optional<QString>>> import(QStringList paths, QString source) {
    QStringList names;
    for (const QString& p : paths) names << QFileInfo(p).fileName();
    // Recorded before the delay and before any failure, so the list shows when an import began,
    // even if it then throws.
    events << "import " + source + " " + names.join(",");
    if (importDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(importDelayMs));
    for (const QString& name : names)
      if (failing.contains(name)) throw std::runtime_error("disk on fire");
    // The answer has one entry for each path in the same order, with an empty one for a file that
    // could not be stored, so that results can be matched to paths by index.
    QList<std::optional<QString>> stored;
    for (const QString& p : paths) {
      if (unstorable.contains(QFileInfo(p).fileName())) {
        stored.append(std::nullopt);
      } else {
        stored.append("/songs/" + QFileInfo(p).fileName());
      }
    }
    co_return stored;
  }
};

struct Files {
  QTemporaryDir dir;
  QString make(const QString& name) {
    QFile file(dir.filePath(name));
    // The content is not audio, so a file made here can pass as audio by its name alone.
    if (file.open(QIODevice::WriteOnly)) file.write("x");
    return file.fileName();
  }
  QString folder(const QString& name) {
    QDir(dir.path()).mkpath(name);
    return dir.filePath(name);
  }
};

}  // namespace

class OpenFilesServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void keepsExistingAudioFilesOnly() {
    Files files;
    const QString upper = files.make("LOUD.MP3");
    const QString flac = files.make("b.flac");
    // The upper-case ending counts as audio. A text file, a folder with an audio ending, a missing
    // file, a name without an ending and an empty path are dropped, and the rest keeps its order.
    const QStringList kept = qlm::OpenFilesService::openablePaths(
        {files.make("notes.txt"), upper, files.folder("album.mp3"), files.dir.filePath("missing.ogg"),
         files.make("noextension"), "", flac});
    QCOMPARE(kept, (QStringList{upper, flac}));
  }

  void importsWithTheOpenWithSourceAndPlaysFromTheFirst() {
    Files files;
    Library library;
    library.unstorable = {"full.mp3"};
    qlm::OpenFilesService service(library.parts());
    // All four files are imported, but two drop out of the play list: full.mp3 is not stored and
    // untracked.mp3 has no track. The others keep their order, so a.mp3 starts.
    qlm::test::runTask(service.open(
        {files.make("a.mp3"), files.make("full.mp3"), files.make("untracked.mp3"), files.make("b.opus")}));
    QCOMPARE(library.events, (QStringList{"import open_with a.mp3,full.mp3,untracked.mp3,b.opus",
                                          "play id:/songs/a.mp3,id:/songs/b.opus"}));
  }

  void nothingOpenableDoesNothing() {
    Files files;
    Library library;
    qlm::OpenFilesService service(library.parts());
    qlm::test::runTask(service.open({files.make("readme.txt"), files.folder("folder")}));
    QVERIFY(library.events.isEmpty());
  }

  void requestsRunInArrivalOrderAndAFailureStaysWithItsCaller() {
    Files files;
    Library library;
    library.importDelayMs = 50;
    library.failing = {"first.mp3"};
    qlm::OpenFilesService service(library.parts());
    // Both requests are made before either is awaited, so the second arrives while the first is
    // still in its 50 ms import.
    auto first = service.open({files.make("first.mp3")});
    auto second = service.open({files.make("second.mp3")});
    // The exception comes out of the first task alone; the second request still has to import and
    // play.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, qlm::test::runTask(std::move(first)));
    qlm::test::runTask(std::move(second));
    QCOMPARE(library.events, (QStringList{"import open_with first.mp3", "import open_with second.mp3",
                                          "play id:/songs/second.mp3"}));
  }

  void forwardedFilesWaitForTheHandlerAndArriveInOrder() {
    Files files;
    Library library;
    qlm::BinaryMessenger messenger;
    qlm::MethodChannel sender(messenger, "qlm/open_files");
    // Room for more than one message is asked for by the sender too; what arrives before the
    // service listens waits.
    sender.resizeChannelBuffer(64);
    QList<qlm::MethodReply> replies;
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) {
      sender.invokeMethod("open", QVariantList{files.make(name)},
                          [&](const qlm::MethodReply& reply) { replies.append(reply); });
    }
    sender.invokeMethod("open", QString("not a list"), [&](const qlm::MethodReply& r) { replies.append(r); });
    sender.invokeMethod("close", QVariantList{}, [&](const qlm::MethodReply& r) { replies.append(r); });

    qlm::OpenFilesService service(library.parts());
    // Listening releases the waiting messages. The buffer size is checked afterwards, as the
    // service must not shrink what the sender asked for.
    service.listen(messenger);
    QCOMPARE(messenger.bufferSize("qlm/open_files"), 64);
    QTRY_COMPARE(replies.size(), 5);
    // This includes the call whose argument is not a list and the unknown method "close": both are
    // answered with success and leave no event.
    for (const qlm::MethodReply& reply : replies) QCOMPARE(reply.kind, qlm::MethodReply::Kind::success);
    // Each import is followed by its own play before the next import starts, so the forwarded
    // requests do not overlap.
    QCOMPARE(library.events,
             (QStringList{"import open_with 1.mp3", "play id:/songs/1.mp3", "import open_with 2.mp3",
                          "play id:/songs/2.mp3", "import open_with 3.mp3", "play id:/songs/3.mp3"}));
  }

  void aFailedForwardedRequestIsAnsweredWithItsError() {
    Files files;
    Library library;
    library.failing = {"a.mp3"};
    qlm::BinaryMessenger messenger;
    qlm::OpenFilesService service(library.parts());
    service.listen(messenger);
    std::optional<qlm::MethodReply> reply;
    // The error is both logged and sent back to the sender, and the test looks for it in both
    // places.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("open the forwarded files failed: disk on fire"));
    // The channel is a temporary, so the reply has to reach the callback without it.
    qlm::MethodChannel(messenger, "qlm/open_files")
        .invokeMethod("open", QVariantList{files.make("a.mp3")},
                      [&](const qlm::MethodReply& r) { reply = r; });
    QTRY_VERIFY(reply.has_value());
    QCOMPARE(reply->kind, qlm::MethodReply::Kind::error);
    QCOMPARE(reply->error.message, QString("disk on fire"));
  }
};

QTEST_GUILESS_MAIN(OpenFilesServiceTest)
#include "open_files_service_test.moc"
