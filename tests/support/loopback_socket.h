// A listening socket on 127.0.0.1 at a free port, for the test servers.
#pragma once

namespace yz::testing {

// The socket, with its port in `port`; -1 when none could be opened.
int ListenOnLoopback(int& port);

}  // namespace yz::testing
