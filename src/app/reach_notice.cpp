/*
 * Turns the outcome of page requests into one notice text for the window, and writes a matching
 * English line to stderr. The notice covers two cases: a portal address that is only a
 * placeholder, or the latest failure to reach an address. The constructor checks the portal once,
 * then registers a watcher on the request log. That watcher posts at most one pending Look onto
 * this object's thread, and Look reads the log's entries from `seen_` on. Say emits `changed` and
 * writes the stderr line only when the text differs. The destructor clears the watcher, whose
 * lambda captures `this`.
 */
#include "app/reach_notice.h"

#include <QUrl>

#include "app/qt_text.h"

namespace yz {
namespace {

// The failures that mean the address could not be reached at all, with
// what the user is told of each.
const char* Unreachable(net::RequestStatus status) {
  // A failed status that is in neither list yields nullptr, and Look then leaves the current text
  // as it stands.
  switch (status) {
    case net::RequestStatus::LookupFailed: return QT_TRANSLATE_NOOP("yz::ReachNotice", "找不到这个主机");
    case net::RequestStatus::ConnectFailed: return QT_TRANSLATE_NOOP("yz::ReachNotice", "连接失败");
    case net::RequestStatus::NoResponse: return QT_TRANSLATE_NOOP("yz::ReachNotice", "没有回应");
    case net::RequestStatus::TimedOut: return QT_TRANSLATE_NOOP("yz::ReachNotice", "超时");
    // BadAddress and RefusedScheme share one message.
    case net::RequestStatus::BadAddress:
    case net::RequestStatus::RefusedScheme: return QT_TRANSLATE_NOOP("yz::ReachNotice", "地址不可用");
    default: return nullptr;
  }
}

// The failures that lie in how the program connects (its proxy, the
// certificates it trusts) rather than in the portal's address.
const char* ConnectionProblem(net::RequestStatus status) {
  // Look asks this first, so a status listed here gets the proxy and ca-file advice instead of the
  // portal advice.
  switch (status) {
    case net::RequestStatus::Untrusted: return QT_TRANSLATE_NOOP("yz::ReachNotice", "证书不受信任");
    case net::RequestStatus::ProxyFailed: return QT_TRANSLATE_NOOP("yz::ReachNotice", "代理出错");
    case net::RequestStatus::CertificatesUnusable: return QT_TRANSLATE_NOOP("yz::ReachNotice", "证书文件不可用");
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
  // The placeholder text is said once here. Look never replaces or clears it afterwards.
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
      // The watcher may run on whichever thread ends a request. exchange returns the old flag, so
      // a burst of ending requests posts only one queued Look onto this object's thread.
      if (lookDue_.exchange(true)) return;
      QMetaObject::invokeMethod(
          this,
          [this] {
            // The flag is cleared before Look runs, so a request that ends during Look posts
            // another look instead of being missed.
            lookDue_ = false;
            Look();
          },
          Qt::QueuedConnection);
    });
    Look();  // what ended before this was built: the start-up's notice request, say
  }
}

ReachNotice::~ReachNotice() {
  // An empty function replaces the watcher, so the log no longer calls a lambda holding a dangling
  // `this`.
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
  // Moving `seen_` to the log's end skips every entry, so no later success or failure touches the
  // placeholder notice.
  if (placeholder_) {  // the cause of every failure; it stays said
    seen_ = requests_->Size();
    return;
  }
  // Entries are handled in the order the log returns them, so the last one decides what stays
  // shown: a success after a failure clears the text.
  for (const RequestLog::Entry& e : requests_->ReadOn(seen_)) {
    // Any answered request clears the notice. Say ignores the call if nothing is showing, and the
    // empty line sends nothing to stderr.
    if (!e.Failed()) {
      Say({}, {});
      continue;
    }
    const std::string address = TextToUtf8(e.address);
    if (const char* problem = ConnectionProblem(e.status)) {
      // The detail is appended after a colon only when there is one, giving "(status: detail)" or
      // just "(status)".
      const std::string detail = e.detail.empty() ? std::string() : ": " + e.detail;
      Say(tr("无法连接 %1（%2%3）。\n请检查 %4 里的 proxy 与 ca-file 设置，或 --proxy、--ca-file 选项。")
              .arg(FromUtf8(address), tr(problem), FromUtf8(detail), FromUtf8(settingsPath_)),
          "cannot reach " + address + " (" + net::StatusName(e.status) + detail + "); check proxy and ca-file in " +
              settingsPath_ + " or the --proxy and --ca-file options");
      continue;
    }
    const char* why = Unreachable(e.status);
    if (!why) continue;
    Say(tr("无法连接 %1（%2）。\n请在 %3 里写上 portal = 门户地址，或以 --portal 门户地址 启动。")
            .arg(FromUtf8(address), tr(why), FromUtf8(settingsPath_)),
        "cannot reach " + address + " (" + net::StatusName(e.status) + "); set portal in " + settingsPath_ +
            " or start with --portal ADDRESS");
  }
}

void ReachNotice::Say(const QString& text, const std::string& line) {
  // A repeated failure of the same address builds the same text and stops here. Stderr therefore
  // gets one line per distinct notice, and listeners get one `changed` per real change.
  if (text == text_) return;
  text_ = text;
  if (!line.empty() && stderrLine_) stderrLine_(line);
  emit changed(text_);
}

}  // namespace yz
