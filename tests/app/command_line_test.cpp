// yingzhou's command line: what it runs with, what it prints, what it refuses.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "build_info.h"

namespace yz {
namespace {

using Outcome = CommandLine::Outcome;

// One parse and what it must give: the outcome, the address options as a whole vector, and a piece
// of text that the message must contain.
struct Case {
  const char* name;
  QStringList args;  // after the program name
  Outcome outcome;
  // The vector is compared with EXPECT_EQ, so order counts. In "all_four" the options are given as
  // lines, portal, notice, search-host but expected as portal, search-host, notice, lines, so the
  // result follows an order of its own, not the command line's.
  std::vector<AddressOption> addressOptions;
  // An empty string matches any message, because find("") returns 0.
  std::string messageHas;
};

std::vector<Case> Cases() {
  // The trailing newline matters: the check below treats an expected message that ends in '\n' as
  // the whole message, not just a part of it.
  const std::string version = std::string("yingzhou ") + build::kVersion + "\n";
  return {
      {"nothing", {}, Outcome::Run, {}, ""},
      {"separate_value", {"--portal", "http://a:1"}, Outcome::Run, {{"portal", "http://a:1"}}, ""},
      {"equals_value", {"--search-host=http://s:2"}, Outcome::Run, {{"search-host", "http://s:2"}}, ""},
      {"split_at_first_equals", {"--notice=http://n/a=b"}, Outcome::Run, {{"notice", "http://n/a=b"}}, ""},
      {"last_one_counts", {"--notice=http://n/1", "--notice", "http://n/2"}, Outcome::Run,
       {{"notice", "http://n/2"}}, ""},
      {"all_four",
       {"--lines=http://l", "--portal=http://p", "--notice=http://n", "--search-host=http://s"},
       Outcome::Run,
       {{"portal", "http://p"}, {"search-host", "http://s"}, {"notice", "http://n"}, {"lines", "http://l"}},
       ""},
      {"version", {"--version"}, Outcome::Exit, {}, version},
      {"short_version", {"-v"}, Outcome::Exit, {}, version},
      {"help", {"--help"}, Outcome::Exit, {}, "--search-host <BASE>"},
      {"short_help", {"-h"}, Outcome::Exit, {}, "--version"},
      {"unknown_option", {"--bogus"}, Outcome::UsageError, {}, "bogus"},
      {"look_alike", {"--portalx=http://p"}, Outcome::UsageError, {}, "portalx"},
      {"qt_help_not_offered", {"--help-all"}, Outcome::UsageError, {}, "help-all"},
      {"missing_value", {"--portal"}, Outcome::UsageError, {}, "portal"},
      {"stray_word", {"http://a"}, Outcome::UsageError, {}, "http://a"},
      {"connection_and_file",
       {"--config=/etc/y.conf", "--proxy", "socks5h://127.0.0.1:1080", "--ca-file=/ca.pem"},
       Outcome::Run,
       {{"proxy", "socks5h://127.0.0.1:1080"}, {"ca-file", "/ca.pem"}, {"config", "/etc/y.conf"}},
       ""},
      {"help_lists_new_keys", {"--help"}, Outcome::Exit, {}, "--ca-file <FILE>"},
      // Qt's own options pass, beside ours and beside --version.
      {"qt_platform_then_version", {"-platform", "offscreen", "--version"}, Outcome::Exit, {}, version},
      {"qt_options_run",
       {"-platform", "offscreen", "-style=fusion", "-reverse", "--portal=http://p"},
       Outcome::Run,
       {{"portal", "http://p"}},
       ""},
      {"qt_option_needs_its_value", {"-platform"}, Outcome::UsageError, {}, "platform"},
  };
}

// Every case runs in one test, and each failure is labelled with the case's name so the failing
// case can be found.
TEST(CommandLine, ReadsItsOptions) {
  for (const Case& c : Cases()) {
    // The program name is put in front because the case lists hold only what follows it.
    const CommandLine got = ParseCommandLine(QStringList{"yingzhou"} + c.args);
    EXPECT_EQ(got.outcome, c.outcome) << c.name;
    EXPECT_EQ(got.addressOptions, c.addressOptions) << c.name;
    // This is a substring check, so it passes trivially for cases whose messageHas is empty.
    EXPECT_NE(got.message.find(c.messageHas), std::string::npos) << c.name << ": " << got.message;
    // Only exit cases whose expected text ends in a newline, the two version cases, must match
    // exactly. Help texts are checked only for one line they must contain.
    if (c.outcome == Outcome::Exit && !c.messageHas.empty() && c.messageHas.back() == '\n') {
      EXPECT_EQ(got.message, c.messageHas) << c.name;
    }
  }
}

}  // namespace
}  // namespace yz

namespace yz {
namespace {

// The platform is kept in both the "-platform X" and the "--platform=X" forms, and it is empty
// when neither is given.
TEST(CommandLine, KeepsThePlatformForTheDisplayCheck) {
  EXPECT_EQ(ParseCommandLine({"yingzhou", "-platform", "offscreen"}).platform, "offscreen");
  EXPECT_EQ(ParseCommandLine({"yingzhou", "--platform=minimal"}).platform, "minimal");
  EXPECT_EQ(ParseCommandLine({"yingzhou"}).platform, "");
}

}  // namespace
}  // namespace yz
