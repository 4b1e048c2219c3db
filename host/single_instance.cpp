#include "host/single_instance.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <functional>
#include <thread>

#include "host/forward_client.h"
#include "host/forwarded_files.h"

namespace qlm::host {

namespace {

enum class Claim {
  taken,       ///< this process holds the lock now
  forwarded,   ///< the holder took the message
  failed,      ///< the holder did not take the message (`error` says why)
  unnamed,     ///< the holder never named a socket to reach it by
  cannotLock,  ///< the lock file cannot be opened or locked at all
};

// Takes the lock at `lockPath`, or hands `frame` to the holder, whose socket `holderSocket` names
// at each try; tries again while the holder is starting or ending (nobody listens yet, or any
// more), and takes the lock itself once it has become free.
Claim claimOrForward(const QByteArray& lockPath, const std::function<QByteArray()>& holderSocket,
                     const QByteArray& frame, const InstanceTries& tries, std::optional<InstanceLock>& lock,
                     std::string& error) {
  std::string lastError = "no try was made";
  bool named = false;  // the holder named a socket at some try
  for (int attempt = 0; attempt < tries.count; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(tries.intervalMs));
    bool lockFailed = false;
    lock = InstanceLock::tryAcquire(lockPath, &lockFailed);
    if (lock) return Claim::taken;
    if (lockFailed) {
      error = "cannot lock " + lockPath.toStdString();
      return Claim::cannotLock;
    }
    const QByteArray socket = holderSocket();
    // A lock taken a moment ago names nothing yet; one of a session without a place never does.
    if (socket.isEmpty()) continue;
    named = true;
    switch (forwardFrame(socket, frame, tries.answerTimeoutMs, lastError)) {
      case ForwardResult::taken:
        return Claim::forwarded;
      case ForwardResult::notListening:
        continue;
      case ForwardResult::unconfirmed:
        // The message waits in the socket: a player that is only busy still takes it later.
        error = "it did not confirm within " + std::to_string(tries.answerTimeoutMs / 1000) +
                " s (when it is only busy, it may still open them once it answers again)";
        return Claim::failed;
      case ForwardResult::refused:
      case ForwardResult::failed:
        error = "it did not take the message (" + lastError + ")";
        return Claim::failed;
    }
  }
  if (!named) {
    error = "it names no socket to reach it by";
    return Claim::unnamed;
  }
  error = "it did not answer within " + std::to_string(tries.count * tries.intervalMs / 1000) + " s";
  return Claim::failed;
}

// Locks each data folder, recording where this instance listens. Ends the check's role as
// forwarded or libraryInUse when a player of another session holds one. `noPlace` is why this
// session has no instance socket, when it has none: a player that names no socket may then well be
// one of this session, which has none for the same reason.
void claimDataFolders(InstanceCheck& check, const QList<QByteArray>& folders, const QByteArray& frame,
                      const InstanceTries& tries, const std::string& noPlace) {
  const QByteArray ownSocket = check.place ? check.place->socketPath : QByteArray();
  for (const QByteArray& folder : folders) {
    // Before the application can say why a folder cannot be made, it runs without this lock.
    if (!QDir().mkpath(QFile::decodeName(folder))) continue;
    const QByteArray lockPath = folder + '/' + kLibraryLockName;
    std::optional<InstanceLock> lock;
    std::string error;
    switch (claimOrForward(
        lockPath, [&lockPath] { return InstanceLock::recordIn(lockPath); }, frame, tries, lock, error)) {
      case Claim::taken:
        lock->record(ownSocket);
        check.libraryLocks.push_back(std::move(*lock));
        break;
      case Claim::cannotLock:
        check.error = error;
        break;
      case Claim::forwarded:
        check.role = InstanceCheck::Role::forwarded;
        return;
      case Claim::unnamed:
        if (!check.place) {
          check.role = InstanceCheck::Role::failed;
          check.error = "it cannot be reached: " + noPlace;
          return;
        }
        [[fallthrough]];
      case Claim::failed:
        check.role = InstanceCheck::Role::libraryInUse;
        check.error = "another Quilmera, of another login or session, uses the library in " +
                      folder.toStdString() + ", and " + error;
        return;
    }
  }
}

}  // namespace

QList<QByteArray> absoluteArguments(const QList<QByteArray>& arguments, const QByteArray& workingDir) {
  QList<QByteArray> absolute;
  absolute.reserve(arguments.size());
  for (const QByteArray& argument : arguments) {
    if (argument.isEmpty() || argument.startsWith('/') || workingDir.isEmpty()) {
      absolute.append(argument);
    } else {
      absolute.append(workingDir + (workingDir.endsWith('/') ? "" : "/") + argument);
    }
  }
  return absolute;
}

InstanceCheck ensureSingleInstance(const QList<QByteArray>& arguments, const QByteArray& workingDir,
                                   const InstanceTries& tries, const QList<QByteArray>& dataFolders) {
  InstanceCheck check;
  const QByteArray frame =
      frameForwardedFiles(encodeForwardedFiles(absoluteArguments(arguments, workingDir)));
  check.place = prepareInstancePlace(std::getenv("XDG_RUNTIME_DIR"), check.error);
  if (check.place) {
    const QByteArray socket = check.place->socketPath;
    switch (claimOrForward(
        check.place->lockPath, [&socket] { return socket; }, frame, tries, check.lock, check.error)) {
      case Claim::taken:
        break;
      case Claim::cannotLock:
        check.place.reset();  // the rule cannot be applied in this session; the player still starts
        break;
      case Claim::forwarded:
        check.role = InstanceCheck::Role::forwarded;
        return check;
      case Claim::unnamed:  // the runtime folder's lock always names its socket
      case Claim::failed:
        check.role = InstanceCheck::Role::failed;
        return check;
    }
  }
  claimDataFolders(check, dataFolders, frame, tries, check.place ? std::string() : check.error);
  return check;
}

}  // namespace qlm::host
