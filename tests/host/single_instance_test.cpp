#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <future>

#include "host/forward_client.h"
#include "host/forwarded_files.h"
#include "host/instance_server.h"
#include "host/single_instance.h"

using qlm::host::InstanceCheck;
using Role = InstanceCheck::Role;

namespace {

const qlm::host::InstanceTries kQuickTries{3, 20, 2000};

// A second start on a thread of its own: its blocking wait for the answer must not stop the
// event loop on which the first instance answers.
std::future<InstanceCheck> startSecond(QList<QByteArray> arguments, QByteArray workingDir = "/work") {
  return std::async(std::launch::async, [arguments, workingDir] {
    return qlm::host::ensureSingleInstance(arguments, workingDir, kQuickTries);
  });
}

bool finished(const std::future<InstanceCheck>& future) {
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Leaves a socket file behind with nobody listening, as a killed first instance does.
void leaveStaleSocket(const QByteArray& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

mode_t modeOf(const QByteArray& path) {
  struct stat info {};
  ::lstat(path.constData(), &info);
  return info.st_mode & 0777;
}

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toUtf8());
  }

  void aSecondStartForwardsItsPathsMadeAbsolute() {
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries);
    QCOMPARE(first.role, Role::first);
    QVERIFY(first.lock && first.place);
    qlm::host::InstanceServer server;
    QVERIFY(server.listen(first.place->socketPath));
    QSignalSpy forwarded(&server, &qlm::host::InstanceServer::filesForwarded);

    auto second = startSecond({"rel/a.mp3", "/abs/b.flac", ""});
    QTRY_VERIFY(finished(second));
    QCOMPARE(second.get().role, Role::forwarded);
    QTRY_COMPARE(forwarded.count(), 1);
    QCOMPARE(forwarded.first().first().value<QList<QByteArray>>(),
             (QList<QByteArray>{"/work/rel/a.mp3", "/abs/b.flac", ""}));

    // No arguments still reach the first, which comes to the front.
    auto bare = startSecond({});
    QTRY_VERIFY(finished(bare));
    QCOMPARE(bare.get().role, Role::forwarded);
    QTRY_COMPARE(forwarded.count(), 2);
    QVERIFY(forwarded.last().first().value<QList<QByteArray>>().isEmpty());
  }

  // Two sessions of one user on one library: a start of the second session hands its message to
  // the player that holds the data folder, and, while that one cannot be reached, says that
  // another player uses the library.
  void aStartOfAnotherSessionForwardsToThePlayerThatHoldsTheDataFolder() {
    QTemporaryDir data;
    const QList<QByteArray> folders{data.path().toUtf8()};
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries, folders);
    QCOMPARE(first.role, Role::first);
    QCOMPARE(first.libraryLocks.size(), size_t(1));
    auto server = std::make_unique<qlm::host::InstanceServer>();
    QVERIFY(server->listen(first.place->socketPath));
    QSignalSpy forwarded(server.get(), &qlm::host::InstanceServer::filesForwarded);

    QTemporaryDir otherSession;
    qputenv("XDG_RUNTIME_DIR", otherSession.path().toUtf8());
    const auto startThere = [&folders](QList<QByteArray> arguments) {
      return std::async(std::launch::async, [arguments, folders] {
        return qlm::host::ensureSingleInstance(arguments, "/music", kQuickTries, folders);
      });
    };
    auto second = startThere({"a.mp3"});
    QTRY_VERIFY(finished(second));
    QCOMPARE(second.get().role, Role::forwarded);
    QTRY_COMPARE(forwarded.count(), 1);
    QCOMPARE(forwarded.first().first().value<QList<QByteArray>>(), QList<QByteArray>{"/music/a.mp3"});

    server.reset();  // the first player hangs before it listens again
    auto third = startThere({"b.mp3"});
    QTRY_VERIFY_WITH_TIMEOUT(finished(third), 10000);
    const InstanceCheck refused = third.get();
    QCOMPARE(refused.role, Role::libraryInUse);
    QVERIFY2(refused.error.find("uses the library in " + data.path().toStdString()) != std::string::npos,
             refused.error.c_str());
    QVERIFY(refused.libraryLocks.empty());
  }

  void aSecondStartThatReachesNobodyFails() {
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries);
    QCOMPARE(first.role, Role::first);
    // The lock is held but nobody listens: a first instance that hangs before it listens.
    const InstanceCheck second = qlm::host::ensureSingleInstance({"/a.mp3"}, "/", kQuickTries);
    QCOMPARE(second.role, Role::failed);
    QVERIFY2(second.error.find("did not answer") != std::string::npos, second.error.c_str());
  }

  // A first instance whose UI thread hangs: the message waits in its socket, unconfirmed.
  void aSecondStartToAHungFirstSaysItWasNotConfirmed() {
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, first.place->socketPath.constData(),
                size_t(first.place->socketPath.size()));
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(listener, 4), 0);  // connections wait in the backlog; nobody reads them
    const InstanceCheck second =
        qlm::host::ensureSingleInstance({"/a.mp3"}, "/", qlm::host::InstanceTries{3, 20, 300});
    ::close(listener);
    QCOMPARE(second.role, Role::failed);
    QVERIFY2(second.error.find("did not confirm") != std::string::npos, second.error.c_str());
  }

  void theLockOfAnEndedInstanceAndItsSocketFileDoNotStopTheNextStart() {
    std::optional<qlm::host::InstancePlace> place;
    {
      InstanceCheck killed = qlm::host::ensureSingleInstance({}, "/", kQuickTries);
      QCOMPARE(killed.role, Role::first);
      place = killed.place;
      leaveStaleSocket(place->socketPath);
    }  // the process's end drops its lock
    InstanceCheck next = qlm::host::ensureSingleInstance({"/a.mp3"}, "/", kQuickTries);
    QCOMPARE(next.role, Role::first);
    qlm::host::InstanceServer server;
    QVERIFY(server.listen(place->socketPath));
    QSignalSpy forwarded(&server, &qlm::host::InstanceServer::filesForwarded);
    auto second = startSecond({"/b.mp3"});
    QTRY_VERIFY(finished(second));
    QCOMPARE(second.get().role, Role::forwarded);
    QTRY_COMPARE(forwarded.count(), 1);
  }

  void aMalformedMessageIsRefusedWithoutAnAnswer_data() {
    QTest::addColumn<QByteArray>("frame");
    QByteArray wrongTag = qlm::host::frameForwardedFiles("a\0");
    wrongTag[0] = 'X';
    QTest::newRow("another tag") << wrongTag;
    QByteArray oversized(8, '\0');
    qToBigEndian<quint32>(qlm::host::kForwardedFilesTag, oversized.data());
    qToBigEndian<quint32>(qlm::host::kMaxPayloadBytes + 1, oversized.data() + 4);
    QTest::newRow("oversized") << oversized;
    QTest::newRow("not UTF-8") << qlm::host::frameForwardedFiles(QByteArray("\xff\xfe\0", 3));
  }
  void aMalformedMessageIsRefusedWithoutAnAnswer() {
    QFETCH(QByteArray, frame);
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries);
    qlm::host::InstanceServer server;
    QVERIFY(server.listen(first.place->socketPath));
    QSignalSpy forwarded(&server, &qlm::host::InstanceServer::filesForwarded);
    auto result = std::async(std::launch::async, [&] {
      std::string error;
      return qlm::host::forwardFrame(first.place->socketPath, frame, 2000, error);
    });
    QTRY_VERIFY(result.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QCOMPARE(result.get(), qlm::host::ForwardResult::refused);
    QCOMPARE(forwarded.count(), 0);
  }

  // A runtime folder too deep for a socket's path (108 bytes): the socket goes to this user's
  // short folder, one for each runtime folder, and a second start reaches the first through it.
  void aRuntimeFolderTooDeepForASocketStillForwards() {
    const QByteArray deep = runtime_->path().toUtf8() + "/" + QByteArray(120, 'r');
    QVERIFY(QDir().mkpath(QString::fromUtf8(deep)));
    qputenv("XDG_RUNTIME_DIR", deep);
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries);
    QCOMPARE(first.role, Role::first);
    QVERIFY2(first.place, first.error.c_str());
    QVERIFY(first.lock);
    QVERIFY(first.place->lockPath.startsWith(deep + "/"));
    QVERIFY(first.place->socketPath.size() < 108);
    QCOMPARE(modeOf(QFileInfo(QString::fromUtf8(first.place->socketPath)).absolutePath().toUtf8()),
             mode_t(0700));
    qlm::host::InstanceServer server;
    QVERIFY(server.listen(first.place->socketPath));
    QSignalSpy forwarded(&server, &qlm::host::InstanceServer::filesForwarded);

    auto second = startSecond({"a.mp3"});
    QTRY_VERIFY(finished(second));
    QCOMPARE(second.get().role, Role::forwarded);
    QTRY_COMPARE(forwarded.count(), 1);
    QCOMPARE(forwarded.first().first().value<QList<QByteArray>>(), QList<QByteArray>{"/work/a.mp3"});

    // Another runtime folder as deep has a socket of its own.
    const QByteArray other = runtime_->path().toUtf8() + "/" + QByteArray(120, 's');
    QVERIFY(QDir().mkpath(QString::fromUtf8(other)));
    std::string error;
    const auto otherPlace = qlm::host::prepareInstancePlace(other.constData(), error);
    QVERIFY2(otherPlace, error.c_str());
    QVERIFY(otherPlace->socketPath != first.place->socketPath);
  }

  // Qt binds a socket under a temporary name beside its path before it renames it into place: a
  // runtime folder whose socket path only just fits must still give a socket that the first
  // listens on and a second start reaches.
  void aSocketPathNearTheLimitIsListenedOn_data() {
    QTest::addColumn<int>("pathBytes");  // of the socket's path in the runtime folder
    for (int bytes : {99, 100, 104, 106, 107, 108, 110}) QTest::addRow("%d bytes", bytes) << bytes;
  }
  void aSocketPathNearTheLimitIsListenedOn() {
    QFETCH(int, pathBytes);
    const QByteArray tail = QByteArray("/") + qlm::host::kInstanceName + "/socket";
    const QTemporaryDir shortFolder(QStringLiteral("/tmp/qlm-XXXXXX"));  // whatever TMPDIR is
    const QByteArray base = shortFolder.path().toUtf8() + "/";
    const qsizetype padding = pathBytes - tail.size() - base.size();
    QVERIFY(padding > 0);
    const QByteArray runtime = base + QByteArray(padding, 'r');
    QVERIFY(QDir().mkpath(QString::fromUtf8(runtime)));
    qputenv("XDG_RUNTIME_DIR", runtime);
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries);
    QCOMPARE(first.role, Role::first);
    QVERIFY2(first.place, first.error.c_str());
    qlm::host::InstanceServer server;
    QVERIFY(server.listen(first.place->socketPath));
    QSignalSpy forwarded(&server, &qlm::host::InstanceServer::filesForwarded);
    auto second = startSecond({"/a.mp3"});
    QTRY_VERIFY(finished(second));
    QCOMPARE(second.get().role, Role::forwarded);
    QTRY_COMPARE(forwarded.count(), 1);
  }

  // Where no socket path fits at all, the first runs without one and a second start says why,
  // instead of taking it for a player of another session.
  void whereNoSocketFitsTheSecondStartSaysWhy() {
    const QByteArray deep = runtime_->path().toUtf8() + "/" + QByteArray(120, 'r');
    QVERIFY(QDir().mkpath(QString::fromUtf8(deep)));
    qputenv("XDG_RUNTIME_DIR", deep);
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", deep);
    const QList<QByteArray> library{runtime_->path().toUtf8() + "/library"};
    InstanceCheck first = qlm::host::ensureSingleInstance({}, "/", kQuickTries, library);
    InstanceCheck second = qlm::host::ensureSingleInstance({"/music/a.mp3"}, "/", kQuickTries, library);
    qputenv("TMPDIR", savedTmp);
    QCOMPARE(first.role, Role::first);
    QVERIFY(!first.place);
    QVERIFY2(first.error.find("is too long for a socket") != std::string::npos, first.error.c_str());
    QCOMPARE(second.role, Role::failed);
    QVERIFY2(second.error.rfind("it cannot be reached: the socket path " + deep.toStdString(), 0) == 0,
             second.error.c_str());
  }

  void theFolderIsTheUsersAlone() {
    std::string error;
    const QByteArray folder = runtime_->path().toUtf8() + "/" + qlm::host::kInstanceName;
    QVERIFY(qlm::host::prepareInstancePlace(runtime_->path().toUtf8().constData(), error));
    QCOMPARE(modeOf(folder), mode_t(0700));

    ::chmod(folder.constData(), 0755);
    QVERIFY(qlm::host::prepareInstancePlace(runtime_->path().toUtf8().constData(), error));
    QCOMPARE(modeOf(folder), mode_t(0700));

    // A link planted in its place leads nowhere.
    QVERIFY(QDir(QString::fromUtf8(folder)).removeRecursively());
    QTemporaryDir elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), QString::fromUtf8(folder)));
    QVERIFY(!qlm::host::prepareInstancePlace(runtime_->path().toUtf8().constData(), error));
    QVERIFY2(error.find("not a folder of this user") != std::string::npos, error.c_str());
  }

  // Needs root, to run the other end as another user.
  void aConnectionOfAnotherUserIsRefused() {
    if (::getuid() != 0) QSKIP("needs root to connect as another user");
    QTemporaryDir open;
    ::chmod(open.path().toUtf8().constData(), 0777);
    const QByteArray socketPath = open.path().toUtf8() + "/socket";
    qlm::host::InstanceServer server;
    QVERIFY(server.listen(socketPath));
    ::chmod(socketPath.constData(), 0777);
    QSignalSpy forwarded(&server, &qlm::host::InstanceServer::filesForwarded);

    const QByteArray frame = qlm::host::frameForwardedFiles("/etc/shadow\0");
    const pid_t child = ::fork();
    if (child == 0) {
      // Only async-signal-safe calls from here on.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
      (void)!::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
      char answer = 0;
      ::_exit(::recv(fd, &answer, 1, 0) == 1 ? 1 : 0);
    }
    int status = -1;
    bool ended = false;  // QTRY_VERIFY evaluates once more after it succeeded
    QTRY_VERIFY(ended || (ended = ::waitpid(child, &status, WNOHANG) == child));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);  // connected, sent, and got no answer
    QCOMPARE(forwarded.count(), 0);
  }

 private:
  std::unique_ptr<QTemporaryDir> runtime_;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
