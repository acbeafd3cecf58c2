// The floor of a search on the bench's servers: the page, then every poster
// at once, through one libcurl multi handle (new for each search, as the
// program's) and nothing else of the program: no parse, no ticket, no
// connection opened ahead. The poster addresses are known beforehand.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace yz::bench {

struct BareSearch {
  std::string pageUrl;
  std::vector<std::string> posterUrls;
  std::string caFile;  // the certificate to trust over TLS; empty over plain HTTP
  long hostConnections = 16;
};

// One search: `pageIn` once the page is in (the posters are asked right
// after), `posterIn(i, bytes)` for poster i. False when a transfer failed.
bool RunBareSearch(const BareSearch& search, const std::function<void()>& pageIn,
                   const std::function<void(std::size_t, std::string)>& posterIn);

}  // namespace yz::bench
