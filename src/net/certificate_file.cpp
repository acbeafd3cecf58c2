/*
 * Checks a certificate bundle path without blocking: opens it non-blocking, stats the open
 * descriptor, closes it, and reports the first problem found, or an empty string when there is
 * none.
 */
#include "net/certificate_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace yz::net {

std::string CertificateFileProblem(const std::string& path) {
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
  struct stat st {};
  const bool statted = ::fstat(fd, &st) == 0;
  // errno is saved before close, which may overwrite it.
  const int error = errno;
  ::close(fd);
  if (!statted) return std::string("cannot be read: ") + std::strerror(error);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_size > kMaxCertificateFileBytes) return "larger than 16 MiB";
  return {};
}

}  // namespace yz::net
