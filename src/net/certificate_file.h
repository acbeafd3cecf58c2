// A certificate bundle named by the user is read by the TLS library with a
// plain blocking open and read to its end: a FIFO, a device or a huge file
// there would hang or swamp every request. It is looked at first, without
// blocking.
#pragma once

#include <cstdint>
#include <string>

namespace yz::net {

// Larger than any real bundle (the system's is about 200 KiB).
inline constexpr std::int64_t kMaxCertificateFileBytes = 16LL << 20;

// Why the file at `path` cannot serve as a certificate bundle ("not a
// regular file", "larger than 16 MiB", "cannot be opened: ..."); empty when
// it can.
std::string CertificateFileProblem(const std::string& path);

}  // namespace yz::net
