// Standard output as a stream that remembers why a write failed, so the
// program can tell a full disk (an error to report) from a reader that went
// away (a closed pipe, which ends the output quietly).
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace yz::cli {

enum class Buffering {
  Block,  // written when the buffer is full and at the end
  Line,   // written at every line's end as well: a person watching sees each row
  Auto,   // Line on a terminal, else Block
};

class FdOutputBuffer : public std::streambuf {
 public:
  FdOutputBuffer(int fd, Buffering buffering);
  ~FdOutputBuffer() override { Flush(); }
  FdOutputBuffer(const FdOutputBuffer&) = delete;
  FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

  // Writes what is buffered; false once any write has failed.
  bool Flush();
  // The errno of the first failed write, 0 while every write succeeded.
  int Error() const { return error_; }
  bool LineBuffered() const { return lineBuffered_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return Flush() ? 0 : -1; }

 private:
  int fd_;
  bool lineBuffered_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_;
};

class FdOutput : public std::ostream {
 public:
  explicit FdOutput(int fd, Buffering buffering = Buffering::Auto)
      : std::ostream(nullptr), buffer_(fd, buffering) {
    rdbuf(&buffer_);
  }
  bool Finish() { return buffer_.Flush(); }
  int Error() const { return buffer_.Error(); }

 private:
  FdOutputBuffer buffer_;
};

}  // namespace yz::cli
