#include "fd_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace yz::cli {

FdOutputBuffer::FdOutputBuffer(int fd, Buffering buffering)
    : fd_(fd),
      lineBuffered_(buffering == Buffering::Line || (buffering == Buffering::Auto && ::isatty(fd) == 1)) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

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
    if (lineBuffered_ && traits_type::to_char_type(c) == '\n' && !Flush()) return traits_type::eof();
  }
  return traits_type::not_eof(c);
}

// Every insertion of the program's output (<< of a string or a character)
// comes through here, so a line's end is seen here.
std::streamsize FdOutputBuffer::xsputn(const char* s, std::streamsize n) {
  const std::streamsize put = std::streambuf::xsputn(s, n);
  if (lineBuffered_ && put > 0 && std::memchr(s, '\n', static_cast<std::size_t>(put)) != nullptr) Flush();
  return put;
}

}  // namespace yz::cli
