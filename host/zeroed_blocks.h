#pragma once
// Zeroed memory for FFmpeg's utility library, through which libmpv and its decoders allocate. The
// host defines libavutil's av_mallocz (exported, it takes the place of the library's own): a large
// block is zeroed by handing its whole pages back to the kernel instead of writing them, so a page
// costs a fault only once its user writes to it.
//
// libmpv zero-fills a 10 MiB buffer to find the format of every file it opens, and reads a few
// kilobytes into it. Blocks of that size are fresh mappings (see the malloc settings in
// host/main.cpp), whose 2 560 pages writing the zeros faulted in one by one: 7 to 10 ms of CPU at
// every change of song, for pages that were zero already.

#include <cstddef>

namespace qlm::host {

/// From this size up, malloc maps a block apart and unmaps it when freed (host/main.cpp).
inline constexpr std::size_t kMappedBlockBytes = std::size_t{1} << 20;

/// Sets the `size` bytes at `block` to zero. `block` is memory from malloc, which is private and
/// anonymous: from kMappedBlockBytes up, the whole pages inside it are handed back to the kernel,
/// which reads them as zeros and maps a page again only when it is written.
void zeroBlock(void* block, std::size_t size);

}  // namespace qlm::host
