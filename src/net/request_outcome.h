// How a page request ended. Callers branch on the status; the numbered
// message of a failed request is made from it in one place.
#pragma once

#include <string>

#include "text/text.h"

namespace yz::net {

// How far an exchange got. Each stage implies the ones before it.
enum class Reached {
  Nothing,       // the request could not be set up
  NotConnected,  // name resolution, connection or sending failed
  NoResponse,    // connected, but no complete response header block came
  PartialBody,   // headers came; the body ended early (failure, stall, deadline, cap or cancel)
  Complete,
};

// Which set-up step failed when nothing was reached.
enum class SetupStep { None, Library, Session, Connection, Request, Timeouts, Credentials, Redirects, Headers };

enum class RequestStatus {
  Ok,                // a whole response came; an HTTP error page is a page like any other
  BadAddress,        // the address cannot be split into scheme, host and path
  RefusedScheme,     // neither http nor https (also as a redirect target): nothing was requested
  SetupFailed,       // the HTTP client could not be set up for the request
  LookupFailed,      // the host name did not resolve
  ConnectFailed,     // no connection could be made, or the request could not be sent
  NoResponse,        // connected, but no whole response header block came
  TooManyRedirects,  // the redirect chain was longer than the client follows
  TimedOut,          // a time-out or the deadline of the whole exchange ended it
  BodyBroken,        // the body broke off part way; what came is kept
  BodyCapped,        // the body reached the size cap and was cut there; what came is kept
  Cancelled,         // given up because the program is ending
  Untrusted,         // the server's certificate did not verify
  ProxyFailed,       // the proxy could not be reached, or refused or garbled the exchange
  CertificatesUnusable,  // the certificate file to trust cannot be read safely: nothing was requested
};

struct RequestOutcome {
  RequestStatus status = RequestStatus::Ok;
  Reached reached = Reached::Complete;
  SetupStep failedStep = SetupStep::None;  // for SetupFailed
  // What the failure was about, in plain English, when more can be said than
  // the status: the library's words on a certificate, the proxy's address,
  // the certificate file and what is wrong with it.
  std::string detail;

  bool Ok() const { return status == RequestStatus::Ok; }
  // A response header block came, so the text is a page, perhaps cut short.
  bool Answered() const { return reached == Reached::PartialBody || reached == Reached::Complete; }
};

// An outcome that never reached the network.
RequestOutcome NotRequested(RequestStatus status, SetupStep step = SetupStep::None,
                            std::string detail = {});

// The numbered message of a request that did not end Ok ("701 ..." to
// "713 ..."), as program text; empty for an Ok outcome.
Text FailureMessage(const RequestOutcome& outcome);

// A short English name of the status ("ok", "time-out", ...) for logs and
// terminal output.
const char* StatusName(RequestStatus status);

}  // namespace yz::net
