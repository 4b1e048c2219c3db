#include "host/zeroed_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/mem.h>
}

namespace qlm::host {

void zeroBlock(void* block, std::size_t size) {
  auto* const bytes = static_cast<unsigned char*>(block);
  if (size < kMappedBlockBytes) {
    std::memset(bytes, 0, size);
    return;
  }
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(bytes);
  const std::size_t head = (page - start % page) % page;
  const std::size_t tail = (start + size) % page;
  std::memset(bytes, 0, head);
  std::memset(bytes + size - tail, 0, tail);
  unsigned char* const pages = bytes + head;
  const std::size_t pagesSize = size - head - tail;
  // Locked pages cannot be handed back; they are written instead.
  if (::madvise(pages, pagesSize, MADV_DONTNEED) != 0) std::memset(pages, 0, pagesSize);
}

}  // namespace qlm::host

// libavutil's own allocation, zeroed as above. Calls from inside libavutil may still reach the
// library's own version, which zeroes the same bytes.
extern "C" void* av_mallocz(size_t size) {
  void* block = av_malloc(size);
  if (block) qlm::host::zeroBlock(block, size);
  return block;
}
