// Program text as UTF-8 with one code point per GBK character, for the regex
// engine: offsets in the UTF-8 form map back to byte offsets in the text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yz::detail {

// Code point of the two-byte GBK character lead+trail, or 0 when the pair is
// not a character.
char32_t GbkPairToUnicode(unsigned char lead, unsigned char trail);

// Writes the UTF-8 form of a BMP code point to `out` (room for 3 bytes);
// returns its length. Inline: the conversions call it per character.
inline std::size_t WriteUtf8(char* out, char32_t cp) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

// Length of the run of bytes below 0x80 at the start of `s`, sixteen at a
// time. Inline: the conversions call it per run, between every two
// characters above ASCII.
[[gnu::always_inline]] inline std::size_t AsciiRun(const char* s, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    if (high != 0) return i + static_cast<std::size_t>(std::countr_zero(high));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080u) break;
  }
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// GBK text converted once, with a sparse map from UTF-8 offsets back to text
// offsets. Every character of the text (a byte below 0x80, or a lead byte with
// the byte after it) becomes exactly one code point; a pair that is not GBK, and
// a lead byte left alone at the end, become U+FFFD.
class Utf8Subject {
 public:
  explicit Utf8Subject(std::string_view text);

  const std::string& utf8() const { return utf8_; }
  // A UTF-8 offset at a character start and the text offset it maps to.
  struct Checkpoint {
    std::size_t utf8 = 0;
    std::size_t text = 0;
  };

  // Text offset of the character that starts at UTF-8 offset `offset` (or of
  // the end when `offset` is the UTF-8 length).
  std::size_t TextOffset(std::size_t offset) const;
  // The same, walking on from `last` (a result of an earlier call) where that
  // is closer, and moving `last` here: rising offsets are converted in one walk.
  std::size_t TextOffset(std::size_t offset, Checkpoint& last) const;

 private:
  static constexpr std::size_t kStride = 64;

  std::string_view text_;
  std::string utf8_;
  std::vector<Checkpoint> checkpoints_;  // [k]: last character start at or before k * kStride
};

// True when every byte below 0x40 of the text is a character of its own: no
// lead byte takes one as its second byte, and none is left alone at the end.
// (Well-formed GBK always passes: its second bytes are 0x40 and above.)
// `secondBytes`, when given and the text passes, receives bit b - 0x40 for
// every second byte b of 0x40..0x7F the text holds.
bool LowBytesStandAlone(std::string_view text, std::uint64_t* secondBytes = nullptr);

// GBK text as UTF-8, one code point per character (as Utf8Subject).
std::string TextToUtf8Chars(std::string_view text);

}  // namespace yz::detail

namespace yz::detail {

// GBK bytes of one UTF-16 unit: one byte below 0x80 or for the few single-byte
// characters, else two; 0 bytes when GBK cannot hold it (surrogates included).
// Returns the number of bytes written to `out`.
int UnicodeToGbk(char16_t unit, char out[2]);

}  // namespace yz::detail
