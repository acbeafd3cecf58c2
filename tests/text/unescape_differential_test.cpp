// The escape decoders against the earlier element-by-element decoder on
// generated texts: every output must match it byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/text.h"
#include "unescape_reference.h"

namespace yz::testing {
namespace {

// Pieces that escapes are made of, and bytes around them that change how the
// text splits into characters (lead bytes, a trail byte that is '\').
const std::vector<std::string> kPieces = {
    "\\", "%", "u", "x", "0", "4", "1", "7", "8", "a", "F", "e", "D8", "DC", "3d", "ff",
    "\r", "\n", "\r\n", "\x81", "\xB5\x5C", "\xFF", "\x80", "\"", "/", "z", " ", "\\u",
    "%u", "\\x", "%uD83D", "%uDE00", "%00", "\\0", "\\\r\n", "n", "\xD6\xD0", "%25",
};

// A text of `count` pieces drawn with `rng`.
std::string Generated(std::mt19937& rng, int count) {
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string text;
  for (int k = 0; k < count; ++k) text += kPieces[pick(rng)];
  return text;
}

TEST(UnescapeDifferential, GeneratedTextsDecodeAsBefore) {
  std::mt19937 rng(20261212);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 40000; ++round) {
    const std::string text = Generated(rng, length(rng));
    ASSERT_EQ(UnescapeText(text), reference::UnescapeText(text)) << ::testing::PrintToString(text);
    ASSERT_EQ(DecodePercentEscapes(text), reference::DecodePercentEscapes(text))
        << ::testing::PrintToString(text);
  }
}

// Texts long enough for the decoder's sixteen-byte blocks, with the page's
// common escapes (\" \/ \\) and plain runs of every length between them, so
// escapes stand at every place in a block and across its end.
TEST(UnescapeDifferential, LongGeneratedTextsDecodeAsBefore) {
  std::vector<std::string> pieces = kPieces;
  for (const char* common : {"\\\"", "\\/", "\\\\", "\\\\u", "\\n"}) pieces.insert(pieces.end(), 4, common);
  for (std::size_t n = 1; n <= 17; ++n) pieces.push_back(std::string(n, 'p'));
  std::mt19937 rng(1212);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(10, 90);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int k = length(rng); k > 0; --k) text += pieces[pick(rng)];
    ASSERT_EQ(UnescapeText(text), reference::UnescapeText(text)) << ::testing::PrintToString(text);
  }
}

// Long texts cross the eight-byte steps of the run search at every offset.
TEST(UnescapeDifferential, LongRunsAroundEscapes) {
  const std::string escapes[] = {"%41", "\\u4e2d", "\\\"", "\xB5\x5C", "%uD83D%uDE00", "\r\n", "\\x25u0041"};
  for (const std::string& escape : escapes) {
    for (std::size_t before = 0; before < 20; ++before) {
      const std::string text = std::string(before, 'a') + escape + std::string(19 - before, 'b') + escape;
      ASSERT_EQ(UnescapeText(text), reference::UnescapeText(text)) << ::testing::PrintToString(text);
      ASSERT_EQ(DecodePercentEscapes(text), reference::DecodePercentEscapes(text))
          << ::testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace yz::testing
