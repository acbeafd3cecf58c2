/*
 * Turns a request's outcome into text: a numbered failure message in program text, chosen by
 * status first and then by how far the exchange got, and a short English status name for logs.
 * Set-up failures share one switch keyed by the failed step.
 */
#include "net/request_outcome.h"

#include <utility>

namespace yz::net {
namespace {

using namespace literals;

// Library, None and any step without a case fall through to the 700 message, so a SetupFailed
// outcome whose step was never set still gets a number.
Text SetupMessage(SetupStep step) {
  switch (step) {
    case SetupStep::Session: return "702 创建HTTP会话失败!"_gbk;
    case SetupStep::Connection: return "703 创建HTTP连接失败!"_gbk;
    case SetupStep::Request: return "704 创建HTTP请求失败!"_gbk;
    case SetupStep::Timeouts: return "705 设置超时时间失败!"_gbk;
    case SetupStep::Credentials: return "707 设置代理凭证失败!"_gbk;
    case SetupStep::Redirects: return "709 重定向设置失败!"_gbk;
    case SetupStep::Headers: return "710 设置协议头失败!"_gbk;
    case SetupStep::Library:
    case SetupStep::None: break;
  }
  return "700 HTTP客户端库初始化失败!"_gbk;
}

}  // namespace

// Reached is always Nothing here; NotRequested(BadAddress) gives status BadAddress, step None and
// an empty detail.
RequestOutcome NotRequested(RequestStatus status, SetupStep step, std::string detail) {
  return RequestOutcome{status, Reached::Nothing, step, std::move(detail)};
}

Text FailureMessage(const RequestOutcome& outcome) {
  switch (outcome.status) {
    case RequestStatus::Ok: return {};
    case RequestStatus::BadAddress: return "701 解析URL地址失败!"_gbk;
    case RequestStatus::SetupFailed: return SetupMessage(outcome.failedStep);
    default: break;
  }
  // The remaining failures are numbered by how far the exchange got.
  switch (outcome.reached) {
    // RefusedScheme reads as a bad address (701); a status without its own case here falls back to
    // the step's set-up message, which is 700 when the step is None.
    case Reached::Nothing:
      if (outcome.status == RequestStatus::RefusedScheme) return "701 解析URL地址失败!"_gbk;
      // Given up before it was sent, as a cancelled exchange alone reports it.
      if (outcome.status == RequestStatus::Cancelled) return "711 发送请求失败!"_gbk;
      // Nothing could be sent safely.
      if (outcome.status == RequestStatus::CertificatesUnusable) return "711 发送请求失败!"_gbk;
      return SetupMessage(outcome.failedStep);
    case Reached::NotConnected: return "711 发送请求失败!"_gbk;
    case Reached::NoResponse: return "712 服务器未响应!"_gbk;
    // Once headers came, a time-out, cap, break or cancel all read as 713.
    case Reached::PartialBody:
    case Reached::Complete: break;
  }
  return "713 读取数据失败!"_gbk;
}

const char* StatusName(RequestStatus status) {
  switch (status) {
    case RequestStatus::Ok: return "ok";
    case RequestStatus::BadAddress: return "bad address";
    case RequestStatus::RefusedScheme: return "refused scheme";
    case RequestStatus::SetupFailed: return "client set-up failed";
    case RequestStatus::LookupFailed: return "name lookup failed";
    case RequestStatus::ConnectFailed: return "connection failed";
    case RequestStatus::NoResponse: return "no response";
    case RequestStatus::TooManyRedirects: return "too many redirects";
    case RequestStatus::TimedOut: return "time-out";
    case RequestStatus::BodyBroken: return "body broken off";
    case RequestStatus::BodyCapped: return "body over the size cap";
    case RequestStatus::Cancelled: return "cancelled";
    case RequestStatus::Untrusted: return "certificate not trusted";
    case RequestStatus::ProxyFailed: return "proxy failed";
    case RequestStatus::CertificatesUnusable: return "certificate file unusable";
  }
  // Every named status returns above, so only a value outside the enumerators gets here.
  return "unknown";
}

}  // namespace yz::net
