#include "play/player_channel.h"

namespace yz::channel {

namespace {

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeLine(std::string_view verb, std::string_view argument) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line(verb);
  if (!argument.empty()) {
    line += ' ';
    for (char ch : argument) {
      auto c = static_cast<unsigned char>(ch);
      if (NeedsEscape(c)) {
        line += '%';
        line += kHex[c >> 4];
        line += kHex[c & 0xF];
      } else {
        line += ch;
      }
    }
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
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      line.argument += rest[i];
      continue;
    }
    if (i + 2 >= rest.size()) return std::nullopt;
    int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    line.argument += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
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
