// Addresses built from a base and text read from a page.
#pragma once

#include <optional>

#include "text/text.h"

namespace yz::net {

// `reference` (a path, or any URL reference a page may hold) resolved
// against `base` ("scheme://host[:port]", perhaps with a path), as program
// text. A reference that would leave the base's scheme, host, port or login
// ("//other/x", "http://other/x", a bad scheme) gives nullopt; relative
// text stays below the base's host ("@other/x" and ".other/x" become
// "/@other/x" and "/.other/x"). A path that starts with "/" gives exactly the
// base's scheme and authority followed by the path's own bytes: GBK text,
// percent signs and dot segments are kept as written. An empty reference
// gives the base itself.
std::optional<Text> ResolveOnBase(const Text& base, const Text& reference);

}  // namespace yz::net
