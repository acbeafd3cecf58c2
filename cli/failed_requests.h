// What yingzhou-cli says on stderr about the page requests that brought no
// whole answer: one line each, the address and what went wrong.
#pragma once

#include <ostream>
#include <vector>

#include "controls/request_log.h"
#include "net/request_outcome.h"

namespace yz::cli {

// What went wrong, in plain words ("could not connect to the server").
const char* FailureWords(net::RequestStatus status);

// "yingzhou-cli: ADDRESS: WORDS" for each failed request, in the order they ended.
void ReportFailedRequests(std::ostream& err, const std::vector<RequestLog::Entry>& requests);

}  // namespace yz::cli
