#include "core/page_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace yz {

namespace {

// Larger blocks are still mapped on their own and given back when freed.
constexpr int kLargestHeapBlock = 4 << 20;
// Freed memory at the top of a heap kept before it is given back: two pages
// of 1 to 2 MiB with their views.
constexpr int kKeptFreeMemory = 8 << 20;

}  // namespace

void KeepPageBuffersMapped() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
}

void ShareThreadHeaps() { mallopt(M_ARENA_MAX, 2); }

void ReturnFreeHeap() { malloc_trim(0); }

void MapHeapAhead(std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // In blocks the heap serves itself (below the mapping threshold), freed
  // together so that they join the top of the heap and stay there.
  const std::size_t block = kLargestHeapBlock / 2;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  std::vector<void*> blocks;
  for (std::size_t done = 0; done < bytes; done += block) {
    void* p = std::malloc(block);
    if (!p) break;
    blocks.push_back(p);
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + block) & ~(page - 1);
    // Unknown to an older kernel: then the pages fault in as before.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
#else
  (void)bytes;
#endif
}

}  // namespace yz
