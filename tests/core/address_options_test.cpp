/*
 * Checks ApplyAddressOptions, which applies key/value options to an Addresses in the order given.
 * It also checks the single-key ApplyAddress and Printable, which its messages use. Portal and
 * search-host lose a trailing slash, "lines" sets all four play lines but not line3Nested, and
 * proxy and ca-file fill the connection fields. Unknown keys, non-http values and values holding
 * control characters are refused, with errors that start with "--" or name the unknown setting.
 * Printable escapes control bytes as \xNN.
 */
#include "core/address_options.h"

#include <gtest/gtest.h>

#include <optional>

namespace yz {
namespace {

TEST(AddressOptions, AppliesEachInOrder) {
  Addresses a;
  a.line3Nested = "https://nested";
  std::string error;
  ASSERT_TRUE(ApplyAddressOptions({{"portal", "http://127.0.0.1:8080/"},
                                   {"notice", "http://n/notice.html"},
                                   {"lines", "http://play:1"},
                                   {"search-host", "http://s:1/"},
                                   {"notice", "http://n/a=b"}},
                                  a, error))
      << error;
  EXPECT_EQ(a.portalBase, "http://127.0.0.1:8080");  // no trailing slash
  EXPECT_EQ(a.searchHost, "http://s:1");
  // Options are applied in order, so with notice given twice the later value overwrites the
  // earlier one.
  EXPECT_EQ(a.notice, "http://n/a=b");  // the later one counts
  for (const Text& line : {a.lineDefault, a.line1, a.line2, a.line3}) EXPECT_EQ(line, "http://play:1");
  EXPECT_EQ(a.line3Nested, "https://nested");
}

TEST(AddressOptions, RefusesUnknownKeysAndNonHttpValues) {
  // An empty portal counts as non-http, and portalx shows that keys are matched whole, not by
  // prefix.
  for (const AddressOption& bad : {AddressOption{"portal", ""}, {"search-host", "ftp://x"},
                                   {"lines", "file:///etc"}, {"notice", "ftp://x"},
                                   {"portalx", "http://p"}}) {
    Addresses a;
    std::string error;
    EXPECT_FALSE(ApplyAddressOptions({bad}, a, error)) << bad.key;
    EXPECT_EQ(error.rfind("--", 0), 0u) << error;
    // A refused option leaves the Addresses untouched, so portalBase stays empty.
    EXPECT_TRUE(a.portalBase.empty());
  }
}

TEST(AddressOptions, ConnectionKeys) {
  struct Case {
    const char* name;
    std::vector<AddressOption> options;
    bool ok;
    std::optional<std::string> proxy;
    std::string caFile;
  };
  for (const Case& c : {
           Case{"none", {}, true, std::nullopt, ""},
           Case{"host_and_port", {{"proxy", "127.0.0.1:3128"}}, true, "127.0.0.1:3128", ""},
           Case{"socks", {{"proxy", "socks5h://proxy.example:1080"}}, true, "socks5h://proxy.example:1080", ""},
           Case{"empty_means_direct", {{"proxy", ""}}, true, "", ""},
           Case{"other_scheme", {{"proxy", "ftp://p:21"}}, false, std::nullopt, ""},
           Case{"no_host", {{"proxy", "http://"}}, false, std::nullopt, ""},
           Case{"ca_file", {{"ca-file", "/etc/company-ca.pem"}}, true, std::nullopt, "/etc/company-ca.pem"},
           Case{"ca_file_empty", {{"ca-file", ""}}, false, std::nullopt, ""},
           Case{"control_character", {{"proxy", std::string("127.0.0.1:1\0", 12)}}, false, std::nullopt, ""},
       }) {
    Addresses a;
    std::string error;
    EXPECT_EQ(ApplyAddressOptions(c.options, a, error), c.ok) << c.name << ": " << error;
    EXPECT_EQ(a.proxy, c.proxy) << c.name;
    EXPECT_EQ(a.caFile, c.caFile) << c.name;
  }
}

TEST(AddressOptions, ControlCharactersAreRefusedAndShownEscaped) {
  Addresses a;
  std::string error;
  EXPECT_FALSE(ApplyAddressOptions({{"portal", "http://p\x1B[2J"}}, a, error));
  EXPECT_EQ(error, "--portal: the value holds a control character");
  EXPECT_FALSE(ApplyAddress("col\x1Bour", "x", a, error));
  EXPECT_EQ(error, "unknown setting 'col\\x1Bour'");
  // Bytes below 0x20, 0x7F and the two-byte C1 control are written as \xNN. Other bytes pass
  // through unchanged, including a no-break space, a multi-byte letter and a lone trailing 0xC2.
  const std::pair<std::string, std::string> shown[] = {
      {std::string("a\0b\x7F\t\xB0\xD7", 7), "a\\x00b\\x7F\\x09\xB0\xD7"},
      {"\x1B]0;title\x07\x1B[2J", "\\x1B]0;title\\x07\\x1B[2J"},
      {"\xC2\x9B" "2J \xC2\xA0\xE4\xB8\xAD", "\\xC2\\x9B2J \xC2\xA0\xE4\xB8\xAD"},  // C1 CSI; no-break space and 中 stay
      {"\xC2", "\xC2"},
  };
  for (const auto& [in, out] : shown) EXPECT_EQ(Printable(in), out);
}

TEST(AddressOptions, ConfigIsNoSettingsFileKey) {
  Addresses a;
  std::string error;
  // ApplyAddress refuses config with the same message it gives any unknown key.
  EXPECT_FALSE(ApplyAddress("config", "/x.conf", a, error));
  EXPECT_EQ(error, "unknown setting 'config'");
}

}  // namespace
}  // namespace yz
