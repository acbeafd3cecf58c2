#include "net/address_resolution.h"

#include <gtest/gtest.h>

namespace yz::net {
namespace {

using namespace literals;

TEST(AddressResolution, WellFormedPathsGiveWhatJoiningGave) {
  const Text base = "http://127.0.0.1:8080";
  const Text paths[] = {
      "/tv/1.html",
      "/dianying/list?cat=all&year=all&area=all&act=all&rank=createtime",
      "/cover/switchsite?site=qq&id=abc&category=2",
      "/x?q=%E4%B8%AD&r=%zz",
      "/a/../b/./c//d",
      "/x?a=@evil.example&b=//evil.example",
      "/P?X=1#frag",
      "/" + "中文/片名?名=值"_gbk,
      "/\x81\x40/\xB0\x5C/x",  // GBK characters whose second byte is '@' or '\'
      "/with space",
      "/x?",
      "/",
  };
  for (const Text& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ResolveOnBase(base, path), base + path);
  }
}

TEST(AddressResolution, PageTextNeverChangesTheHost) {
  struct Case {
    Text base;
    Text reference;
    std::optional<Text> resolved;
  };
  const Case cases[] = {
      {"http://portal.example", "@other.example/x", "http://portal.example/@other.example/x"},
      {"http://portal.example", ".other.example/x", "http://portal.example/.other.example/x"},
      {"http://portal.example:81", ":82/x", "http://portal.example:81/:82/x"},
      {"http://portal.example", "x.html", "http://portal.example/x.html"},
      {"http://portal.example", "?q=1", "http://portal.example/?q=1"},
      {"http://portal.example", "\\\\other.example\\x", "http://portal.example/\\\\other.example\\x"},
      {"http://portal.example", "//other.example/x", std::nullopt},
      {"http://portal.example", "http://other.example/x", std::nullopt},
      {"http://portal.example", "https://portal.example/x", std::nullopt},
      {"http://portal.example", "http://portal.example:8080/x", std::nullopt},
      {"http://portal.example", "http://user@portal.example/x", std::nullopt},
      {"http://portal.example", "http:/x", std::nullopt},
      {"http://portal.example", "javascript:alert(1)", std::nullopt},
      {"http://portal.example", "file:///etc/passwd", std::nullopt},
      // The same origin written in full stays with it.
      {"http://portal.example", "HTTP://Portal.Example:80/x", "http://portal.example/x"},
      // A base with a trailing slash or a path keeps its scheme and authority.
      {"http://portal.example/", "/x", "http://portal.example/x"},
      {"http://portal.example/dir/page", "/x", "http://portal.example/x"},
      {"http://portal.example", "", "http://portal.example"},
      {"not an address", "/x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base + " + " + c.reference);
    EXPECT_EQ(ResolveOnBase(c.base, c.reference), c.resolved);
  }
}

}  // namespace
}  // namespace yz::net
