// The player channel's lines: what one end writes the other reads back,
// however the bytes arrive, and nothing a line holds can start another.
#include "play/player_channel.h"

#include <gtest/gtest.h>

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

TEST(PlayerChannel, BadLinesAreSkipped) {
  for (const char* text : {"", " no verb", "caption %", "caption %4", "caption %G0", "caption 100%"}) {
    EXPECT_FALSE(DecodeLine(text)) << text;
  }
  LineReader reader;
  reader.Append("caption %zz\n\nfull-screen 1\r\n");
  auto line = reader.Next();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->verb, "full-screen");
  EXPECT_EQ(line->argument, "1");
}

// Bytes split anywhere, an overlong line dropped whole, the lines around it kept.
TEST(PlayerChannel, ReaderJoinsSplitBytesAndDropsOverlongLines) {
  const std::string stream = EncodeLine("show", "http://a.test/") + "caption " +
                             std::string(kMaxLine + 10, 'x') + "\n" + EncodeLine("on-top", "1");
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, stream.size()}) {
    LineReader reader;
    std::vector<std::string> verbs;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      reader.Append(std::string_view(stream).substr(at, chunk));
      while (auto line = reader.Next()) verbs.push_back(line->verb);
    }
    EXPECT_EQ(verbs, (std::vector<std::string>{"show", "on-top"})) << chunk;
    EXPECT_EQ(reader.Dropped(), 1) << chunk;
  }
}

}  // namespace
}  // namespace yz::channel
