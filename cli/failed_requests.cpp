/*
 * Turns each failed page request in a command's log into one stderr line. FailureWords maps a
 * net::RequestStatus to a short phrase. ReportFailedRequests walks the log in its stored order,
 * skips entries that did not fail, and writes the address, the phrase and any detail. The address
 * and the detail both go through EscapeCell, so control characters from the portal reach the
 * terminal only as escapes.
 */
#include "failed_requests.h"

#include "cell_output.h"

namespace yz::cli {

// Each enumerator has its own case, so the trailing return is reached only for a value cast into
// the enum that matches none of them; callers still get a non-null string.
const char* FailureWords(net::RequestStatus status) {
  using net::RequestStatus;
  switch (status) {
    case RequestStatus::Ok: return "ok";
    case RequestStatus::BadAddress: return "not a valid address";
    case RequestStatus::RefusedScheme: return "refused: the address, or a redirect, is neither http nor https";
    case RequestStatus::SetupFailed: return "the HTTP client could not be set up";
    case RequestStatus::LookupFailed: return "could not resolve the host name";
    case RequestStatus::ConnectFailed: return "could not connect to the server";
    case RequestStatus::NoResponse: return "the server sent no response";
    case RequestStatus::TooManyRedirects: return "too many redirects";
    case RequestStatus::TimedOut: return "timed out";
    case RequestStatus::BodyBroken: return "the response broke off part way";
    case RequestStatus::BodyCapped: return "the response was larger than the size limit";
    case RequestStatus::Cancelled: return "given up before it was answered";
    case RequestStatus::Untrusted: return "the server's certificate is not trusted";
    case RequestStatus::ProxyFailed: return "the proxy failed";
    case RequestStatus::CertificatesUnusable: return "the certificate file cannot be used";
  }
  return "failed";
}

void ReportFailedRequests(std::ostream& err, const std::vector<RequestLog::Entry>& requests) {
  for (const RequestLog::Entry& e : requests) {
    if (!e.Failed()) continue;
    // The address is the portal's text: shown, never sent raw to the terminal.
    const std::string address = e.address.empty() ? "(no address)" : EscapeCell(TextToUtf8(e.address));
    err << "yingzhou-cli: " << address << ": " << FailureWords(e.status);
    if (!e.detail.empty()) err << ": " << EscapeCell(e.detail);
    err << "\n";
  }
}

}  // namespace yz::cli
