// Pattern text of the program's dialect (ECMAScript-like) made ready for PCRE2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yz::detail {

// Rewrites the few constructs that the two dialects read differently and
// returns the pattern as UTF-8 (one code point per GBK character):
// - a backslash before a letter that has no escape meaning stands for the
//   letter ("\e" is "e", "\i" is "i");
// - a hyphen next to a class escape inside brackets is a plain hyphen
//   ("[\w-.]" is a word character, "-" or ".");
// - a "[" inside brackets is a plain bracket ("[[:a]" names no class).
std::string AdaptPattern(std::string_view pattern);

// The pattern (dialect as above) as the engine reads it over a GBK text's
// own bytes, without PCRE2_UTF, and what that asks of the text.
struct BytesReading {
  std::string pattern;  // characters beyond ASCII written as \x escapes
  // Bit b - 0x40 set: the text must hold no two-byte character whose second
  // byte is b (0x40..0x7F).
  std::uint64_t secondBytes = 0;
};

// True when the pattern finds the same matches, with the same groups, in a
// GBK text's bytes as in its characters, for every text whose bytes below
// 0x40 all stand alone (LowBytesStandAlone) and, with `reading`, whose second
// bytes avoid reading->secondBytes.
//
// A match starts, and every ".*" stops, at a character start as long as the
// item after it cannot match inside a character: a byte below 0x40, which is
// never a second byte, or one the text holds in no character. So without
// `reading` the pattern may hold only ASCII literals, capture groups and
// ".*" / ".*?", start with a literal below 0x40 and have one (or the end)
// after every ".*"; ignoring case, "k" and "s" are left out (their other
// cases lie beyond ASCII).
// With `reading` it may also hold alternatives, "[\s\S]*" (lazy or not),
// "\s" (alone, "+" or "*"), escaped ASCII punctuation, any literal below 0x80
// after a ".*" or at the start (its byte, both cases ignoring case, goes to
// secondBytes), and GBK characters where a literal below 0x40 would do;
// ignoring case only caseless ones (ideographs, CJK and full-width
// punctuation) whose second byte is no letter. This leans on what GBK holds:
// no character that an ASCII letter or "\s" matches ignoring case, and no two
// characters of one code point.
bool ReadsAlikeOnBytes(std::string_view pattern, bool caseSensitive, BytesReading* reading = nullptr);

}  // namespace yz::detail
