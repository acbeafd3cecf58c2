#include "app/reach_notice.h"

#include <QUrl>

#include "app/qt_text.h"

namespace yz {
namespace {

// The failures that mean the address could not be reached at all, with
// what the user is told of each.
const char* Unreachable(net::RequestStatus status) {
  switch (status) {
    case net::RequestStatus::LookupFailed: return QT_TRANSLATE_NOOP("yz::ReachNotice", "找不到这个主机");
    case net::RequestStatus::ConnectFailed: return QT_TRANSLATE_NOOP("yz::ReachNotice", "连接失败");
    case net::RequestStatus::NoResponse: return QT_TRANSLATE_NOOP("yz::ReachNotice", "没有回应");
    case net::RequestStatus::TimedOut: return QT_TRANSLATE_NOOP("yz::ReachNotice", "超时");
    case net::RequestStatus::BadAddress:
    case net::RequestStatus::RefusedScheme: return QT_TRANSLATE_NOOP("yz::ReachNotice", "地址不可用");
    default: return nullptr;
  }
}

}  // namespace

ReachNotice::ReachNotice(const Addresses& addresses, std::shared_ptr<const RequestLog> requests,
                         std::string settingsPath, std::function<void(const std::string&)> stderrLine,
                         QObject* parent)
    : QObject(parent),
      requests_(std::move(requests)),
      settingsPath_(std::move(settingsPath)),
      stderrLine_(std::move(stderrLine)) {
  const std::string portal = TextToUtf8(addresses.portalBase);
  if (IsPlaceholder(portal)) {
    placeholder_ = true;
    Say(tr("门户地址 %1 只是占位地址，这里什么也不会显示。\n请在 %2 里写上 portal = 门户地址，或以 --portal 门户地址 启动。")
            .arg(FromUtf8(portal), FromUtf8(settingsPath_)),
        "the portal address " + portal + " is a placeholder; set portal in " + settingsPath_ +
            " or start with --portal ADDRESS");
  }
  // Woken by the requests as they end rather than polling them: an idle
  // window stays asleep.
  if (requests_) {
    requests_->Watch([this] {
      if (lookDue_.exchange(true)) return;
      QMetaObject::invokeMethod(
          this,
          [this] {
            lookDue_ = false;
            Look();
          },
          Qt::QueuedConnection);
    });
    Look();  // what ended before this was built: the start-up's notice request, say
  }
}

ReachNotice::~ReachNotice() {
  if (requests_) requests_->Watch({});
}

bool ReachNotice::IsPlaceholder(const std::string& address) {
  const QString host = QUrl(FromUtf8(address)).host().toLower();
  for (const char* reserved : {"example", "invalid"}) {
    const QString name = QLatin1String(reserved);
    if (host == name || host.endsWith(QLatin1Char('.') + name)) return true;
  }
  return false;
}

void ReachNotice::Look() {
  if (!requests_) return;
  if (placeholder_) {  // the cause of every failure; it stays said
    seen_ = requests_->Size();
    return;
  }
  for (const RequestLog::Entry& e : requests_->ReadOn(seen_)) {
    if (!e.Failed()) {
      Say({}, {});
      continue;
    }
    const char* why = Unreachable(e.status);
    if (!why) continue;
    const std::string address = TextToUtf8(e.address);
    Say(tr("无法连接 %1（%2）。\n请在 %3 里写上 portal = 门户地址，或以 --portal 门户地址 启动。")
            .arg(FromUtf8(address), tr(why), FromUtf8(settingsPath_)),
        "cannot reach " + address + " (" + net::StatusName(e.status) + "); set portal in " + settingsPath_ +
            " or start with --portal ADDRESS");
  }
}

void ReachNotice::Say(const QString& text, const std::string& line) {
  if (text == text_) return;
  text_ = text;
  if (!line.empty() && stderrLine_) stderrLine_(line);
  emit changed(text_);
}

}  // namespace yz
