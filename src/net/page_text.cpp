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
  RegexMatcher matcher;
  if (!matcher.Create("<meta.+?charset=[^\\w]?([-\\w]+)", Text(text.substr(0, kCharsetWindow))))
    return Text(text);
  Text charset = matcher.SubMatchText(1, 1);
  if (charset.empty() || charset == "gbk" || charset == "gb2312") return Text(text);
  if (auto converted = CharsetToText(body, charset)) {
    converted->resize(UpToNul(*converted).size());
    return std::move(*converted);
  }
  return Text(text);
}

}  // namespace yz::net
