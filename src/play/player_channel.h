// The lines the window program and the player program exchange over the
// player's stdin and stdout: a verb, then optionally one space and an
// argument in which '%', control bytes and DEL are written as %XX. No Qt.
#pragma once

#include <cstddef>
#include <deque>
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
inline constexpr char kRefused[] = "refused";      // one command not carried out: its fault's name

// Longest line either end accepts, without its '\n'.
inline constexpr std::size_t kMaxLine = 64 * 1024;

// Why a received line cannot be carried out.
enum class Fault {
  kNone,
  kTooLong,    // over kMaxLine
  kMalformed,  // no verb, or a '%' not followed by two hex digits
};
// "too-long", "malformed"; a name it does not know reads as kMalformed.
const char* FaultName(Fault fault);
Fault FaultFromName(std::string_view name);

struct Line {
  std::string verb;
  std::string argument;
  Fault fault = Fault::kNone;  // when set, verb and argument are empty
};

// One line with its '\n'.
std::string EncodeLine(std::string_view verb, std::string_view argument = {});
// A line without its '\n'; nothing for an empty verb or a bad escape.
std::optional<Line> DecodeLine(std::string_view line);

inline std::string Flag(bool on) { return on ? "1" : "0"; }

// Cuts received bytes into lines, however they were split. Of a line that
// grows past kMaxLine nothing more is kept: it is reported at once and the
// rest of it, up to its '\n', is discarded as it arrives.
class LineReader {
 public:
  void Append(std::string_view bytes);
  // The next line in the order received: decoded, or with its fault. Blank
  // lines are skipped.
  std::optional<Line> Next();
  // Bytes held of the line not yet ended.
  std::size_t Pending() const { return partial_.size(); }

 private:
  void EndLine();

  std::string partial_;
  bool skipping_ = false;  // inside an overlong line, up to its '\n'
  std::deque<Line> lines_;
};

}  // namespace yz::channel
