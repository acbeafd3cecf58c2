// Says in the window why nothing shows: the portal address is still the
// compiled-in placeholder, or a page request could not reach its address
// (no connection, a time-out, an address refused). The text names the
// address and where to set another; each new text also goes to stderr as one
// line. A later request that is answered takes the text away.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "controls/context.h"
#include "controls/request_log.h"

namespace yz {

class ReachNotice : public QObject {
  Q_OBJECT
 public:
  // `settingsPath`: the settings file the program reads, named in the text.
  // `stderrLine` receives each line for stderr (tests pass their own).
  ReachNotice(const Addresses& addresses, std::shared_ptr<const RequestLog> requests, std::string settingsPath,
              std::function<void(const std::string&)> stderrLine, QObject* parent = nullptr);

  const QString& Text() const { return text_; }
  ~ReachNotice() override;

  // Reads the requests that ended since the last look; done by itself, on
  // this object's thread, soon after a request ends.
  void Look();

  // A host under a name reserved for examples: an address nobody serves.
  static bool IsPlaceholder(const std::string& address);

 signals:
  void changed(const QString& text);

 private:
  void Say(const QString& text, const std::string& line);

  std::shared_ptr<const RequestLog> requests_;
  std::string settingsPath_;
  std::function<void(const std::string&)> stderrLine_;
  std::size_t seen_ = 0;
  bool placeholder_ = false;
  QString text_;
  std::atomic<bool> lookDue_{false};  // a look is posted and has not begun
};

}  // namespace yz
