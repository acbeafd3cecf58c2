#include "core/page_memory.h"

#include <malloc.h>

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

}  // namespace yz
