// Escape decoding. A direct decoder reads the text as the body of a
// single-quoted script string literal (backslash escapes), then applies the
// script's unescape (%XX, %uXXXX). Where such a literal could not be formed
// (a bare line feed, a carriage return that is not part of a CR LF pair, a
// trailing lone backslash) or the result is empty, DecodePercentEscapes takes
// over. Text that is not an escape is copied byte for byte, so quotes, "’",
// "{$}" and bytes that are not GBK come back exactly as they were.
//
// Both decoders walk the text once. Runs of bytes that stand for themselves
// are found eight bytes at a time and copied in one go; only at an escape is
// the text read element by element. The direct decoder reads "\u" at a
// character start as "%u" (and so does its fallback) without rewriting the
// text first.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/char_search.h"
#include "text/gbk_utf8.h"
#include "text/text.h"

namespace yz {
namespace {

// Which escapes a decoder reads: backslash escapes and then percent escapes
// ("\u" read as "%u"); percent escapes with "\u" read as "%u" (the fallback
// of the first); or percent escapes only.
enum class Mode { kLiteral, kPercentAfterLiteral, kPercent };

constexpr bool ReadsBackslashU(Mode mode) { return mode != Mode::kPercent; }

// One element of the text being decoded: a UTF-16 unit made by an escape, or
// source bytes that stand as they are (one character, or a CR LF pair).
struct Element {
  std::size_t at = 0;
  std::size_t length = 0;  // source bytes; 0 for a unit
  char16_t unit = 0;
};

enum class Step { kElement, kEnd, kNoLiteral };

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsOctal(unsigned char c) { return c >= '0' && c <= '7'; }

unsigned char ByteAt(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

Element SourceElement(std::string_view s, std::size_t at, std::size_t length) {
  return {at, std::min(length, s.size() - at), 0};
}

Element UnitElement(unsigned unit) { return {0, 0, static_cast<char16_t>(unit & 0xFFFF)}; }

// The ASCII character an element stands for, or -1.
int AsciiOf(std::string_view s, const Element& e) {
  if (e.length == 0) return e.unit < 0x80 ? e.unit : -1;
  if (e.length != 1) return -1;
  auto b = static_cast<unsigned char>(s[e.at]);
  return b < 0x80 ? b : -1;
}

// A backslash that starts "\u" and so is read as '%'; `i` is a character start.
bool IsBackslashU(std::string_view s, std::size_t i) {
  return ByteAt(s, i) == '\\' && ByteAt(s, i + 1) == 'u';
}

// ---- runs that stand for themselves -----------------------------------------------

// A byte's part in a run: copied alone, a lead byte copied with the byte after
// it whatever that is, or one that ends the run.
enum ByteRole : unsigned char { kPlain, kLead, kStop };

template <Mode mode>
constexpr std::array<ByteRole, 256> MakeRoles() {
  std::array<ByteRole, 256> roles{};
  for (int b = 0; b < 256; ++b) roles[b] = b >= 0x80 ? kLead : kPlain;
  roles['%'] = kStop;
  if (ReadsBackslashU(mode)) roles['\\'] = kStop;
  if (mode == Mode::kLiteral) roles['\r'] = roles['\n'] = kStop;
  return roles;
}

template <Mode mode>
constexpr std::array<ByteRole, 256> kRoles = MakeRoles<mode>();

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// High bit of the lowest byte of `v` equal to `c` (bits above it may be set
// too).
std::uint64_t BytesEqual(std::uint64_t v, unsigned char c) {
  std::uint64_t x = v ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighBits;
}

// Bytes in a word of eight that are not plain ASCII: the lowest set high bit
// marks the first.
template <Mode mode>
std::uint64_t NotPlain(std::uint64_t v) {
  std::uint64_t m = (v & kHighBits) | BytesEqual(v, '%');
  if constexpr (ReadsBackslashU(mode)) m |= BytesEqual(v, '\\');
  if constexpr (mode == Mode::kLiteral) m |= BytesEqual(v, '\r') | BytesEqual(v, '\n');
  return m;
}

// The end of the run of source characters from `i` that are no escape and no
// '%': plain ASCII, two-byte characters, and (reading a literal) CR LF pairs.
// Where a backslash may be read as '%' the run ends before every backslash.
template <Mode mode>
std::size_t PlainEnd(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  const char* p = s.data();
  while (i < n) {
    if constexpr (std::endian::native == std::endian::little) {
      if (n - i >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        if (std::uint64_t m = NotPlain<mode>(v)) {
          i += static_cast<std::size_t>(std::countr_zero(m)) / 8;
        } else {
          i += 8;
          continue;
        }
      }
    }
    auto b = static_cast<unsigned char>(p[i]);
    switch (kRoles<mode>[b]) {
      case kPlain: ++i; continue;
      case kLead: i += 2; continue;
      case kStop: break;
    }
    if (mode == Mode::kLiteral && b == '\r' && ByteAt(s, i + 1) == '\n') {  // CR LF survives
      i += 2;
      continue;
    }
    return i;
  }
  return n;
}

// ---- elements ---------------------------------------------------------------------

// The element at `i`, and `i` moved past it. Reading a literal, kNoLiteral
// where none can be formed. A '%' read from "\u" is a unit: it is written as
// '%' all the same.

template <Mode mode>
Step NextElement(std::string_view s, std::size_t& i, Element& e) {
  if (i >= s.size()) return Step::kEnd;
  if (ReadsBackslashU(mode) && IsBackslashU(s, i)) {
    e = UnitElement('%');
    i += 1;
    return Step::kElement;
  }
  std::size_t length = detail::CharLength(ByteAt(s, i));
  e = SourceElement(s, i, length);
  i += length;
  return Step::kElement;
}

template <>
Step NextElement<Mode::kLiteral>(std::string_view s, std::size_t& i, Element& e) {
  while (i < s.size()) {
    unsigned char b = ByteAt(s, i);
    if (b >= 0x80) {
      e = SourceElement(s, i, 2);
      i += 2;
      return Step::kElement;
    }
    if (b == '\r' && ByteAt(s, i + 1) == '\n') {  // CR LF survives
      e = SourceElement(s, i, 2);
      i += 2;
      return Step::kElement;
    }
    if (b == '\r' || b == '\n') return Step::kNoLiteral;
    if (IsBackslashU(s, i)) {
      e = UnitElement('%');
      i += 1;
      return Step::kElement;
    }
    if (b != '\\') {
      e = SourceElement(s, i++, 1);
      return Step::kElement;
    }
    // The backslash would escape the closing quote.
    if (i + 1 >= s.size()) return Step::kNoLiteral;
    unsigned char c = IsBackslashU(s, i + 1) ? '%' : ByteAt(s, i + 1);
    i += 2;
    switch (c) {
      case 'b': e = UnitElement(0x08); return Step::kElement;
      case 'f': e = UnitElement(0x0C); return Step::kElement;
      case 'n': e = UnitElement(0x0A); return Step::kElement;
      case 'r': e = UnitElement(0x0D); return Step::kElement;
      case 't': e = UnitElement(0x09); return Step::kElement;
      case 'v': e = UnitElement(0x0B); return Step::kElement;
      default: break;
    }
    if (c >= 0x80) {  // before a two-byte character: the character
      e = SourceElement(s, i - 1, 2);
      i += 1;
      return Step::kElement;
    }
    if (c == '\r' && ByteAt(s, i) == '\n') {  // before a CR LF: the CR LF
      e = SourceElement(s, i - 1, 2);
      i += 1;
      return Step::kElement;
    }
    if (c == '\r' || c == '\n') continue;  // line continuation: nothing
    if (c == 'x' && HexDigit(ByteAt(s, i)) >= 0 && HexDigit(ByteAt(s, i + 1)) >= 0) {
      e = UnitElement(HexDigit(ByteAt(s, i)) * 16 + HexDigit(ByteAt(s, i + 1)));
      i += 2;
      return Step::kElement;
    }
    if (IsOctal(c)) {
      // Legacy octal escape: up to three digits led by 0-3, two led by 4-7.
      unsigned value = c - '0';
      std::size_t more = c <= '3' ? 2 : 1;
      for (; more > 0 && IsOctal(ByteAt(s, i)); --more, ++i) value = value * 8 + (ByteAt(s, i) - '0');
      e = UnitElement(value);
      return Step::kElement;
    }
    e = UnitElement(c);  // any other character stands for itself
    return Step::kElement;
  }
  return Step::kEnd;
}

// The byte a two-character backslash escape stands for (\" is '"', \n a
// line feed), or 0 where the escape takes more reading: hex and octal
// escapes, \% (a '%' that may start an escape), \u (read as %u), line
// breaks and two-byte characters after the backslash, and NUL (decoded and
// then dropped).
constexpr std::array<char, 256> MakeSimpleEscapes() {
  std::array<char, 256> out{};
  for (int c = 1; c < 0x80; ++c) out[c] = static_cast<char>(c);
  out['b'] = 0x08;
  out['f'] = 0x0C;
  out['n'] = 0x0A;
  out['r'] = 0x0D;
  out['t'] = 0x09;
  out['v'] = 0x0B;
  for (int c : {'x', 'u', '%', '\r', '\n'}) out[c] = 0;
  for (int c = '0'; c <= '7'; ++c) out[c] = 0;
  return out;
}

constexpr std::array<char, 256> kSimpleEscapes = MakeSimpleEscapes();

// ---- percent escapes --------------------------------------------------------------

int HexAt(std::string_view s, std::size_t i) { return HexDigit(ByteAt(s, i)); }

// `e` is a '%' and `i` the position after it: where the elements from `i`
// complete %uXXXX or %XX, `e` becomes the unit and `i` moves past them.
template <Mode mode>
void DecodePercent(std::string_view s, std::size_t& i, Element& e) {
  // The common case: the escape is plain source bytes.
  if (ByteAt(s, i) == 'u' && HexAt(s, i + 1) >= 0 && HexAt(s, i + 2) >= 0 && HexAt(s, i + 3) >= 0 &&
      HexAt(s, i + 4) >= 0) {
    e = UnitElement(HexAt(s, i + 1) << 12 | HexAt(s, i + 2) << 8 | HexAt(s, i + 3) << 4 | HexAt(s, i + 4));
    i += 5;
    return;
  }
  if (HexAt(s, i) >= 0 && HexAt(s, i + 1) >= 0) {
    e = UnitElement(HexAt(s, i) << 4 | HexAt(s, i + 1));
    i += 2;
    return;
  }
  // Elements made by escapes may complete it too ("%\x34\x31").
  Element next[5];
  std::size_t ahead = i, afterTwo = i;
  int got = 0;
  while (got < 5 && NextElement<mode>(s, ahead, next[got]) == Step::kElement) {
    if (++got == 2) afterTwo = ahead;
  }
  auto hex = [&](int k) { return HexDigit(AsciiOf(s, next[k])); };
  if (got == 5 && AsciiOf(s, next[0]) == 'u' && hex(1) >= 0 && hex(2) >= 0 && hex(3) >= 0 && hex(4) >= 0) {
    e = UnitElement(hex(1) << 12 | hex(2) << 8 | hex(3) << 4 | hex(4));
    i = ahead;
  } else if (got >= 2 && hex(0) >= 0 && hex(1) >= 0) {
    e = UnitElement(hex(0) << 4 | hex(1));
    i = afterTwo;
  }
}

// ---- output -----------------------------------------------------------------------

// Writes decoded text into a buffer as large as the source and kShortCopy
// bytes more: no element writes more bytes than it was read from (a unit
// takes at most two bytes and comes from an escape of two or more).
constexpr std::size_t kShortCopy = 16;

class Writer {
 public:
  // `out` holds the source's size plus kShortCopy bytes.
  Writer(Text& out, std::string_view source)
      : out_(out), at_(out.data()), sourceEnd_(source.data() + source.size()) {}
  void Copy(const char* from, std::size_t n) {
    std::memcpy(at_, from, n);
    at_ += n;
  }
  void Put(char c) { *at_++ = c; }
  // Decoded units to GBK: a surrogate pair is one character, which GBK lacks
  // ("?"); a lone surrogate is "?" too; NULs are dropped.
  void PutUnit(char16_t unit) {
    if (afterHigh_) {
      afterHigh_ = false;
      if (unit >= 0xDC00 && unit <= 0xDFFF) return;  // its '?' is written
    }
    if (unit < 0x80) {
      if (unit != 0) Put(static_cast<char>(unit));
      return;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      Put('?');
      afterHigh_ = true;
      return;
    }
    char bytes[2];
    int n = detail::UnicodeToGbk(unit, bytes);
    if (n == 0) {
      Put('?');
    } else {
      Copy(bytes, static_cast<std::size_t>(n));
    }
  }
  // `from` lies in the source.
  void PutSource(const char* from, std::size_t n) {
    afterHigh_ = false;
    // Runs between escapes are short: a fixed-size copy where both sides
    // have room for it (the slack after the written text is cut off later).
    if (n <= kShortCopy && static_cast<std::size_t>(sourceEnd_ - from) >= kShortCopy) {
      std::memcpy(at_, from, kShortCopy);
      at_ += n;
    } else {
      Copy(from, n);
    }
  }
  std::size_t Size() const { return static_cast<std::size_t>(at_ - out_.data()); }

  // Writing sixteen source bytes ahead of time, then keeping the first `n` of
  // them, as PutSource would have written them. `from` lies in the source at
  // least as far from its end as the writer is from the end of the buffer.
  void Put16(const char* from) { std::memcpy(at_, from, 16); }
  void Keep(std::size_t n) {
    at_ += n;
    afterHigh_ = afterHigh_ && n == 0;
  }
  // A decoded ASCII character other than NUL, as PutUnit would write it.
  void PutAscii(char c) {
    afterHigh_ = false;
    Put(c);
  }

 private:
  Text& out_;
  char* at_;
  const char* sourceEnd_;
  bool afterHigh_ = false;
};

// The literal's common case sixteen bytes at a time: bytes that stand for
// themselves and two-character escapes for one byte (\" \/). All stops of a
// block of sixteen are found at once and handled in turn, so one escape does
// not wait for the search after the one before. Returns where something that
// takes more reading starts, or where fewer than 32 bytes are left.
std::size_t DecodeLiteralRuns(std::string_view s, std::size_t i, Writer& writer) {
#if defined(__SSE2__)
  const char* p = s.data();
  const std::size_t n = s.size();
  const __m128i backslash = _mm_set1_epi8('\\'), percent = _mm_set1_epi8('%');
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  auto load = [p](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  // Copies of sixteen bytes read up to 32 bytes ahead.
  while (i + 32 <= n) {  // (`i` may lie past the end after a lead byte)
    const __m128i v = load(i);
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, percent)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    // The high bit of each byte at or above 0x80 (a two-byte character) too.
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(stops, v)));
    std::size_t done = 0;  // bytes of the block decoded
    while (mask != 0) {
      const auto at = static_cast<std::size_t>(std::countr_zero(mask));
      writer.Put16(p + i + done);
      writer.Keep(at - done);
      const std::size_t stop = i + at;
      const auto c = static_cast<unsigned char>(p[stop + 1]);
      const char byte = kSimpleEscapes[c];
      if (p[stop] != '\\' || byte == 0 || (c == '\\' && IsBackslashU(s, stop + 1))) return stop;
      writer.PutAscii(byte);
      done = at + 2;
      mask &= ~0u << done;  // the escaped byte is no stop
    }
    if (done < 16) {
      writer.Put16(p + i + done);
      writer.Keep(16 - done);
      done = 16;
    }
    i += done;
  }
#else
  (void)s;
  (void)writer;
#endif
  return i;
}

// Decodes all of `s` into `out`; false where, reading a literal, none can be
// formed.
template <Mode mode>
bool Decode(std::string_view s, Text& out) {
  out.resize(s.size() + kShortCopy);
  Writer writer(out, s);
  std::size_t i = 0;
  for (;;) {
    if constexpr (mode == Mode::kLiteral) i = DecodeLiteralRuns(s, i, writer);
    std::size_t end = PlainEnd<mode>(s, i);
    if (end > i) {  // (`i` is past the end after a lead byte that ends the text)
      writer.PutSource(s.data() + i, end - i);
      i = end;
    }
    if constexpr (mode == Mode::kLiteral) {
      // Most escapes of a page: \" and \/ and the like.
      if (i + 1 < s.size() && s[i] == '\\') {
        auto c = static_cast<unsigned char>(s[i + 1]);
        char byte = kSimpleEscapes[c];
        if (byte != 0 && !(c == '\\' && IsBackslashU(s, i + 1))) {
          writer.PutUnit(static_cast<unsigned char>(byte));
          i += 2;
          continue;
        }
      }
    }
    Element e;
    Step step = NextElement<mode>(s, i, e);
    if (step == Step::kNoLiteral) return false;
    if (step == Step::kEnd) break;
    if (AsciiOf(s, e) == '%') DecodePercent<mode>(s, i, e);
    if (e.length != 0) {
      writer.PutSource(s.data() + e.at, e.length);
    } else {
      writer.PutUnit(e.unit);
    }
  }
  out.resize(writer.Size());
  return true;
}

// The text as the decoder reads it: a leading carriage return that does not
// start a CR LF pair is dropped.
std::string_view WithoutLoneFirstCr(std::string_view v) {
  if (v.size() >= 1 && v[0] == '\r' && !(v.size() >= 2 && v[1] == '\n')) v.remove_prefix(1);
  return v;
}

constexpr std::size_t kLargestText = std::size_t{1} << 32;

}  // namespace

Text UnescapeText(const Text& text) {
  if (text.size() >= kLargestText) return text;
  std::string_view read = WithoutLoneFirstCr(text);
  Text decoded;
  if (Decode<Mode::kLiteral>(read, decoded) && !decoded.empty()) return decoded;
  Decode<Mode::kPercentAfterLiteral>(read, decoded);
  return decoded;
}

Text DecodePercentEscapes(const Text& text) {
  if (text.size() >= kLargestText) return text;
  Text decoded;
  Decode<Mode::kPercent>(text, decoded);
  return decoded;
}

unsigned long long HexValue(std::string_view digits) {
  // Left-padded with "0" to 16 characters, the rightmost 16 kept; every byte
  // counts as a digit by its distance from '0', 'A' or 'a'.
  std::string padded(16, '0');
  std::size_t n = std::min<std::size_t>(digits.size(), 16);
  padded.replace(16 - n, n, digits.substr(digits.size() - n));
  auto half = [&](std::size_t from) {
    std::uint32_t value = 0;
    for (std::size_t k = from; k < from + 8; ++k) {
      auto b = static_cast<unsigned char>(padded[k]);
      std::uint32_t digit = b >= 'a' ? b - 87u : b >= 'A' ? b - 55u : b - 48u;
      value = value * 16 + digit;
    }
    return value;
  };
  return static_cast<unsigned long long>(half(0)) << 32 | half(8);
}

}  // namespace yz
