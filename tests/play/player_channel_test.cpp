// The player channel's lines: what one end writes the other reads back,
// however the bytes arrive, and nothing a line holds can start another.
#include "play/player_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace yz::channel {
namespace {

TEST(PlayerChannel, LinesComeBackAsWritten) {
  const struct {
    std::string verb, argument, wire;
  } cases[] = {
      {"close", "", "close\n"},
      {"show", "http://127.0.0.1:8/jx/ty.php?url=a%20b", "show http://127.0.0.1:8/jx/ty.php?url=a%2520b\n"},
      {"caption", "正在播放：第1集", "caption 正在播放：第1集\n"},
      {"caption", "a\nshow file:///etc/passwd\r\x7F\t", "caption a%0Ashow file:///etc/passwd%0D%7F%09\n"},
      {"caption", " leading and trailing ", "caption  leading and trailing \n"},
  };
  for (const auto& c : cases) {
    const std::string wire = EncodeLine(c.verb, c.argument);
    EXPECT_EQ(wire, c.wire);
    LineReader reader;
    reader.Append(wire);
    auto line = reader.Next();
    ASSERT_TRUE(line) << c.wire;
    EXPECT_EQ(line->verb, c.verb);
    EXPECT_EQ(line->argument, c.argument);
    EXPECT_FALSE(reader.Next());
  }
}

// Every line that is not blank comes out, in order: a line that cannot be
// carried out comes with its fault, so that the player can answer it.
TEST(PlayerChannel, BadLinesComeWithTheirFault) {
  for (const char* text : {"", " no verb", "caption %", "caption %4", "caption %G0", "caption 100%"}) {
    EXPECT_FALSE(DecodeLine(text)) << text;
  }
  LineReader reader;
  reader.Append("caption %zz\n\n\r\n no verb\nfull-screen 1\r\n");
  std::vector<std::pair<std::string, Fault>> lines;
  while (auto line = reader.Next()) lines.emplace_back(line->verb, line->fault);
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, Fault>>{
                       {"", Fault::kMalformed}, {"", Fault::kMalformed}, {"full-screen", Fault::kNone}}));
  for (Fault fault : {Fault::kTooLong, Fault::kMalformed}) EXPECT_EQ(FaultFromName(FaultName(fault)), fault);
}

// Bytes split anywhere; an overlong line reported in its place and none of
// it kept past the cap, the lines around it intact.
TEST(PlayerChannel, ReaderJoinsSplitBytesAndRefusesOverlongLines) {
  const std::string stream = EncodeLine("show", "http://a.test/") + "show http://a.test/?" +
                             std::string(3 * kMaxLine, 'x') + "\n" + EncodeLine("on-top", "1") +
                             EncodeLine("caption", std::string(kMaxLine - 8, 'y'));  // just at the cap
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, stream.size()}) {
    LineReader reader;
    std::vector<std::string> lines;
    std::size_t mostPending = 0;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      reader.Append(std::string_view(stream).substr(at, chunk));
      mostPending = std::max(mostPending, reader.Pending());
      while (auto line = reader.Next()) lines.push_back(line->fault == Fault::kTooLong ? "too long" : line->verb);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"show", "too long", "on-top", "caption"})) << chunk;
    EXPECT_LE(mostPending, kMaxLine) << chunk;
  }
}

}  // namespace
}  // namespace yz::channel
