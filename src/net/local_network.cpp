/*
 * Sorts numeric peer addresses into local or public ranges and decides from that whether a
 * redirect may be followed. RangeOf parses the text with inet_pton, first as IPv4, then as IPv6,
 * and passes the bytes to IsLocalV4 or IsLocalV6. IsLocalV6 unwraps IPv4 addresses carried inside
 * IPv6 forms and judges them by the IPv4 ranges. No state is kept, so any number of calls may run
 * at once.
 */
#include "net/local_network.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace yz::net {
namespace {

// Bytes are in network order. For 172.20.x.x, 20 & 0xF0 is 16, so the address is local; for
// 172.32.x.x the result is 32, so it is public.
bool IsLocalV4(const std::array<std::uint8_t, 4>& a) {
  return a[0] == 0 ||                                   // 0/8, "this network"
         a[0] == 127 ||                                 // loopback
         a[0] == 10 ||                                  // private
         (a[0] == 172 && (a[1] & 0xF0) == 16) ||        // 172.16/12
         (a[0] == 192 && a[1] == 168) ||                // 192.168/16
         (a[0] == 169 && a[1] == 254) ||                // link-local, cloud metadata
         (a[0] == 100 && (a[1] & 0xC0) == 64) ||        // 100.64/10, carrier-grade NAT
         a[0] >= 224;                                   // multicast, reserved, broadcast
}

std::array<std::uint8_t, 4> V4At(const std::uint8_t* b) { return {b[0], b[1], b[2], b[3]}; }

bool AllZero(const std::uint8_t* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

bool IsLocalV6(const std::uint8_t* b) {
  if (AllZero(b, 15) && (b[15] == 0 || b[15] == 1)) return true;  // :: and ::1
  if (AllZero(b, 10) && b[10] == 0xFF && b[11] == 0xFF) return IsLocalV4(V4At(b + 12));  // ::ffff:a.b.c.d
  if (AllZero(b, 12)) return IsLocalV4(V4At(b + 12));                                  // ::a.b.c.d
  // The bytes not listed are zero-initialised, so this compares the 64:ff9b prefix followed by
  // eight zero bytes.
  static constexpr std::uint8_t kNat64[12] = {0x00, 0x64, 0xFF, 0x9B};
  if (std::memcmp(b, kNat64, 12) == 0) return IsLocalV4(V4At(b + 12));  // 64:ff9b::/96
  // 6to4 carries the IPv4 address in bytes 2 to 5, not in the last four.
  if (b[0] == 0x20 && b[1] == 0x02) return IsLocalV4(V4At(b + 2));     // 2002::/16, 6to4
  if ((b[0] & 0xFE) == 0xFC) return true;                              // fc00::/7, unique local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return true;              // fe80::/10, link-local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return true;              // fec0::/10, site-local
  return b[0] == 0xFF;                                                 // multicast
}

enum class Range { Public, Local, Unknown };

Range RangeOf(std::string_view ip) {
  std::string text(ip);
  // A zone index ("fe80::1%eth0") only goes with link-local addresses.
  if (text.find('%') != std::string::npos) return Range::Local;
  // Sixteen bytes holds either family; the IPv4 parse writes only the first four.
  std::uint8_t bytes[16];
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1)
    return IsLocalV4(V4At(bytes)) ? Range::Local : Range::Public;
  if (inet_pton(AF_INET6, text.c_str(), bytes) == 1)
    return IsLocalV6(bytes) ? Range::Local : Range::Public;
  return Range::Unknown;
}

}  // namespace

bool MayFollowRedirect(std::string_view originIp, std::string_view targetIp) {
  return RangeOf(originIp) == Range::Local || RangeOf(targetIp) == Range::Public;
}

}  // namespace yz::net
