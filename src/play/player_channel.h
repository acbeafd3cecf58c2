// The lines the window program and the player program exchange over the
// player's stdin and stdout: a verb, then optionally one space and an
// argument in which '%', control bytes and DEL are written as %XX. No Qt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace yz::channel {

// To the player.
inline constexpr char kShow[] = "show";            // address: show the window, load it
inline constexpr char kCaption[] = "caption";      // the window's caption
inline constexpr char kOnTop[] = "on-top";         // "1" or "0"
inline constexpr char kFullScreen[] = "full-screen";  // "1" or "0"; also reported back
inline constexpr char kClose[] = "close";          // close the window and end
// From the player.
inline constexpr char kReady[] = "ready";          // the window and the web engine are up
inline constexpr char kDone[] = "done";            // one command carried out (the verb)
inline constexpr char kClosed[] = "closed";        // the window was closed; the player ends

// Longest line either end accepts; a longer one is dropped whole.
inline constexpr std::size_t kMaxLine = 64 * 1024;

struct Line {
  std::string verb;
  std::string argument;
};

// One line with its '\n'.
std::string EncodeLine(std::string_view verb, std::string_view argument = {});
// A line without its '\n'; nothing for an empty verb or a bad escape.
std::optional<Line> DecodeLine(std::string_view line);

inline std::string Flag(bool on) { return on ? "1" : "0"; }

// Cuts received bytes into lines, however they were split.
class LineReader {
 public:
  void Append(std::string_view bytes);
  // The next complete line, decoded; lines that do not decode or were too
  // long are skipped.
  std::optional<Line> Next();
  // Lines dropped so far for their length.
  int Dropped() const { return dropped_; }

 private:
  std::string buffer_;
  bool skipping_ = false;  // inside an overlong line, up to its '\n'
  int dropped_ = 0;
};

}  // namespace yz::channel
