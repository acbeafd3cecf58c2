// How the allocator keeps memory that a page's buffers leave behind.
#pragma once

namespace yz {

// Pages pass through several buffers of their own size (the body, the text,
// the matcher's view), each freed within milliseconds. By default large
// buffers are mapped afresh for each page and given back after it, so every
// page pays for faulting in its memory again, which costs more than the
// conversions themselves; this keeps buffers up to a few MiB in the heap and
// a few MiB of freed memory mapped for the next page. Call once, first thing
// in main, before any thread starts.
void KeepPageBuffersMapped();

}  // namespace yz
