#include "core/net/descriptor_room.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "core/net/net_io_pool.h"

namespace qlm {

namespace {

void reserveDescriptorRoom(int descriptors) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t highest = std::min<rlim_t>(static_cast<rlim_t>(descriptors), limit.rlim_cur) - 1;
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe < 0) return;
  // A descriptor at the far end makes the kernel grow the table to hold it; closing it keeps the
  // table's size.
  const int far = ::fcntl(probe, F_DUPFD_CLOEXEC, static_cast<int>(highest));
  if (far >= 0) ::close(far);
  ::close(probe);
}

}  // namespace

void reserveDescriptorRoomInBackground(int descriptors) {
  // Nobody waits for it: the table only has to be large by the time a crowd arrives.
  [[maybe_unused]] QFuture<void> growing =
      QtConcurrent::run(&netIoPool(), reserveDescriptorRoom, descriptors);
}

}  // namespace qlm
