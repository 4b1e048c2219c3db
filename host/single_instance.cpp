#include "host/single_instance.h"

#include <cstdlib>
#include <thread>

#include "host/forward_client.h"
#include "host/forwarded_files.h"

namespace qlm::host {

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
                                   const InstanceTries& tries) {
  InstanceCheck check;
  check.place = prepareInstancePlace(std::getenv("XDG_RUNTIME_DIR"), check.error);
  if (!check.place) return check;

  const QByteArray frame =
      frameForwardedFiles(encodeForwardedFiles(absoluteArguments(arguments, workingDir)));
  std::string lastError = "no try was made";
  for (int attempt = 0; attempt < tries.count; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(tries.intervalMs));
    bool lockFailed = false;
    check.lock = InstanceLock::tryAcquire(check.place->lockPath, &lockFailed);
    if (check.lock) return check;
    if (lockFailed) {
      // The rule cannot be applied at all; the player still starts.
      check.error = "cannot lock " + check.place->lockPath.toStdString();
      check.place.reset();
      return check;
    }
    switch (forwardFrame(check.place->socketPath, frame, tries.answerTimeoutMs, lastError)) {
      case ForwardResult::taken:
        check.role = InstanceCheck::Role::forwarded;
        return check;
      case ForwardResult::notListening:
        continue;  // starting, or just ending: try again
      case ForwardResult::unconfirmed:
        // The message waits in the socket: a player that is only busy still takes it later.
        check.role = InstanceCheck::Role::failed;
        check.error = "it did not confirm within " + std::to_string(tries.answerTimeoutMs / 1000) +
                      " s (when it is only busy, it may still open them once it answers again)";
        return check;
      case ForwardResult::refused:
      case ForwardResult::failed:
        check.role = InstanceCheck::Role::failed;
        check.error = "it did not take the message (" + lastError + ")";
        return check;
    }
  }
  check.role = InstanceCheck::Role::failed;
  check.error = "it did not answer within " + std::to_string(tries.count * tries.intervalMs / 1000) + " s";
  return check;
}

}  // namespace qlm::host
