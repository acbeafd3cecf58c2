// Which peer addresses belong to the local network (this machine, private
// and link-local ranges), and whether a redirect may lead into one. An
// address a page names is judged the same way, from the page's origin.
#pragma once

#include <string_view>

namespace yz::net {

// A redirect may lead from the origin's address to the target's unless it
// leads from outside the local network into it. A local origin (a portal
// on this machine or the home network) may redirect anywhere; an origin that
// is no numeric address is not taken for a local one.
//
// The local network: numeric IPv4 or IPv6 addresses in loopback (127/8,
// ::1), the unspecified and "this network" block (0/8, ::), private (10/8,
// 172.16/12, 192.168/16, 100.64/10, fc00::/7), link-local (169.254/16,
// fe80::/10) or site-local (fec0::/10) space, including IPv4 addresses carried
// in IPv6 forms (::ffff:a.b.c.d, ::a.b.c.d, 64:ff9b::/96, 2002::/16), and
// multicast and reserved space. A target that is no numeric address counts as
// local: what cannot be judged is not trusted.
bool MayFollowRedirect(std::string_view originIp, std::string_view targetIp);

}  // namespace yz::net
