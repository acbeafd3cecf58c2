// How the allocator keeps memory that a page's buffers leave behind.
#pragma once

#include <cstddef>

namespace yz {

// Pages pass through several buffers of their own size (the body, the text,
// the matcher's view), each freed within milliseconds. By default large
// buffers are mapped afresh for each page and given back after it, so every
// page pays for faulting in its memory again, which costs more than the
// conversions themselves; this keeps buffers up to a few MiB in the heap and
// a few MiB of freed memory mapped for the next page. Call once, first thing
// in main, before any thread starts.
void KeepPageBuffersMapped();

// Maps `bytes` of the main heap in one step, ahead of the start-up that
// would otherwise fault them in a page at a time (each fault costs several
// times the page itself; on some virtual machines ten times). They stay in the
// heap for what follows (KeepPageBuffersMapped first), so only memory the
// start-up uses anyway should be asked for. Call on the main thread.
void MapHeapAhead(std::size_t bytes);

// One heap for the main thread and one shared by all others: a heap per
// thread (the default, up to eight per core) holds memory of its own, which
// a window with a few threads that allocate little does not need.
void ShareThreadHeaps();

// Gives the free pages of every heap back, once the start-up is over: what
// MapHeapAhead mapped and the start-up did not keep.
void ReturnFreeHeap();

}  // namespace yz
