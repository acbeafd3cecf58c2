#include "play/player_channel.h"

#include <cctype>

#include "net/request_address.h"

namespace yz::channel {

namespace {

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string EncodeLine(std::string_view verb, std::string_view argument) {
  std::string line(verb);
  if (!argument.empty()) {
    line += ' ';
    line += net::PercentEncode(argument, NeedsEscape);
  }
  line += '\n';
  return line;
}

std::optional<Line> DecodeLine(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  Line line;
  std::size_t space = text.find(' ');
  line.verb = std::string(text.substr(0, space));
  if (line.verb.empty()) return std::nullopt;
  if (space == std::string_view::npos) return line;
  std::string_view rest = text.substr(space + 1);
  // Every '%' opens an escape of two hex digits; a line that breaks that is refused.
  for (std::size_t i = rest.find('%'); i != std::string_view::npos; i = rest.find('%', i + 3)) {
    if (i + 2 >= rest.size() || !IsHexDigit(rest[i + 1]) || !IsHexDigit(rest[i + 2])) return std::nullopt;
  }
  line.argument = net::PercentDecode(rest);
  return line;
}

void LineReader::Append(std::string_view bytes) { buffer_.append(bytes); }

std::optional<Line> LineReader::Next() {
  while (true) {
    std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
      if (buffer_.size() > kMaxLine) {
        // Keep nothing of an overlong line; the rest of it is skipped too.
        if (!skipping_) ++dropped_;
        skipping_ = true;
        buffer_.clear();
      }
      return std::nullopt;
    }
    std::string text = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    if (text.size() > kMaxLine) {
      ++dropped_;
      continue;
    }
    if (auto line = DecodeLine(text)) return line;
  }
}

}  // namespace yz::channel
