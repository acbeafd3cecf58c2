#include "net/page_text.h"

#include <string_view>

#include "text/regex_matcher.h"

namespace yz::net {
namespace {

constexpr std::size_t kCharsetWindow = 1024;

std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

// A page is copied once: the view up to the NUL is read in place, and a
// converted page is cut where it stands.
Text PageText(const Bytes& body) {
  const std::string_view text = UpToNul(body);
  // Compiled once: compiling it cost more than reading the page's head.
  static const RegexPattern kCharset("<meta.+?charset=[^\\w]?([-\\w]+)");
  RegexMatcher matcher;
  if (!matcher.Create(kCharset, Text(text.substr(0, kCharsetWindow)), false)) return Text(text);
  Text charset = matcher.SubMatchText(1, 1);
  if (charset.empty() || charset == "gbk" || charset == "gb2312") return Text(text);
  if (auto converted = CharsetToText(body, charset)) {
    converted->resize(UpToNul(*converted).size());
    return std::move(*converted);
  }
  return Text(text);
}

}  // namespace yz::net
