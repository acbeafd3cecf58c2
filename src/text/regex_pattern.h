// Pattern text of the program's dialect (ECMAScript-like) made ready for PCRE2.
#pragma once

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

// True when the pattern finds the same matches, with the same groups, in a
// GBK text's bytes as in its characters, for every text whose bytes below
// 0x40 all stand alone (LowBytesStandAlone). So it is for patterns made only
// of ASCII literals, capture groups and ".*" / ".*?", that start with a literal
// below 0x40 and have one (or the end) after every ".*": a match then starts
// and every ".*" stops at a character start, since a byte below 0x40 never
// lies inside a character. Ignoring case, "k" and "s" are left out: their
// other cases include characters beyond ASCII.
bool ReadsAlikeOnBytes(std::string_view pattern, bool caseSensitive);

}  // namespace yz::detail
