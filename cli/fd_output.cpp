#include "fd_output.h"

#include <unistd.h>

#include <cerrno>

namespace yz::cli {

bool FdOutputBuffer::Flush() {
  const char* p = pbase();
  const char* end = pptr();
  // After a failure the rest is dropped: nothing more can reach the reader
  // in order.
  while (error_ == 0 && p < end) {
    ssize_t n = ::write(fd_, p, static_cast<std::size_t>(end - p));
    if (n > 0) {
      p += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error_ = n < 0 ? errno : EIO;
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

}  // namespace yz::cli
