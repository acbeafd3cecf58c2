#include "core/address_options.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(a.notice, "http://n/a=b");  // the later one counts
  for (const Text& line : {a.lineDefault, a.line1, a.line2, a.line3}) EXPECT_EQ(line, "http://play:1");
  EXPECT_EQ(a.line3Nested, "https://nested");
}

TEST(AddressOptions, RefusesUnknownKeysAndNonHttpValues) {
  for (const AddressOption& bad : {AddressOption{"portal", ""}, {"search-host", "ftp://x"},
                                   {"lines", "file:///etc"}, {"notice", "ftp://x"},
                                   {"portalx", "http://p"}}) {
    Addresses a;
    std::string error;
    EXPECT_FALSE(ApplyAddressOptions({bad}, a, error)) << bad.key;
    EXPECT_EQ(error.rfind("--", 0), 0u) << error;
    EXPECT_TRUE(a.portalBase.empty());
  }
}

}  // namespace
}  // namespace yz
