/*
 * Turns verbs and arguments into channel lines and back, and cuts a received byte stream into
 * decoded lines. LineReader keeps the unended line in partial_, caps it at kMaxLine, and queues
 * each finished line, or its fault, for Next in arrival order.
 */
#include "play/player_channel.h"

#include <cctype>

#include "net/request_address.h"

namespace yz::channel {

namespace {

// '%' itself is escaped, so every '%' on the wire opens an escape: "50%" goes as "50%25", a
// newline as "%0A".
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string EncodeLine(std::string_view verb, std::string_view argument) {
  std::string line(verb);
  // An empty argument leaves out the space, so it arrives as a bare verb.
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
  // Only the first space splits: "show  x" gives the argument " x".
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

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNone: return "";
    case Fault::kTooLong: return "too-long";
    case Fault::kMalformed: break;
  }
  return "malformed";
}

Fault FaultFromName(std::string_view name) {
  return name == FaultName(Fault::kTooLong) ? Fault::kTooLong : Fault::kMalformed;
}

void LineReader::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!skipping_) {
      // The limit counts bytes kept across Appends, '\r' included; a line of exactly kMaxLine
      // bytes is kept. The fault is queued once, when the limit is passed, not at the line's end.
      if (partial_.size() + piece.size() > kMaxLine) {
        partial_ = std::string();
        skipping_ = true;
        lines_.push_back(Line{{}, {}, Fault::kTooLong});
      } else {
        partial_.append(piece);
      }
    }
    if (end == std::string_view::npos) return;
    EndLine();
    bytes.remove_prefix(end + 1);
  }
}

void LineReader::EndLine() {
  // The fault was queued already; this '\n' only ends the skipping.
  if (skipping_) {
    skipping_ = false;
    return;
  }
  std::string_view text = partial_;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // A blank line, or a lone '\r', queues nothing.
  if (!text.empty()) {
    if (auto line = DecodeLine(text))
      lines_.push_back(std::move(*line));
    else
      lines_.push_back(Line{{}, {}, Fault::kMalformed});
  }
  partial_.clear();
}

std::optional<Line> LineReader::Next() {
  if (lines_.empty()) return std::nullopt;
  Line line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

}  // namespace yz::channel
