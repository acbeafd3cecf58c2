// yingzhou's command line: the options of core/option_table.h, --help,
// --version, and Qt's own options (-platform NAME, -style NAME, ...), which
// it lets through to the QApplication. It is read before any window exists,
// so --help, --version and usage errors need no display.
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <string>
#include <vector>

#include "core/address_options.h"

namespace yz {

struct CommandLine {
  enum class Outcome { Run, Exit, UsageError };
  Outcome outcome = Outcome::Run;
  // Help or version text for stdout (Exit), or the error for stderr (UsageError).
  std::string message;
  // The address options given, the last of each (UTF-8).
  std::vector<AddressOption> addressOptions;
  // The -platform given, if any (Qt reads it again).
  std::string platform;
};

// `arguments` as QCoreApplication::arguments() gives them (program first).
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace yz

namespace yz {

// The one line to print when the window has nowhere to go: no -platform, no
// QT_QPA_PLATFORM, and neither DISPLAY nor WAYLAND_DISPLAY set. Empty when a
// display may be there.
std::string MissingDisplayMessage(const CommandLine& commandLine);

// Until the returned guard goes, a fatal Qt message (no platform plugin
// could start: the display named cannot be reached) prints
// MissingDisplayMessage's line and ends the program with status 1, not an
// abort. The platform plugins' own warnings are left out; other messages
// go to stderr as usual.
class DisplayFailureGuard {
 public:
  DisplayFailureGuard();
  ~DisplayFailureGuard();
  DisplayFailureGuard(const DisplayFailureGuard&) = delete;
  DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace yz
