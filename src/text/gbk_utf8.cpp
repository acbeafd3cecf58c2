// GBK to Unicode and back through tables made from iconv at build time, and
// the per-character UTF-8 view of program text that the regex matcher runs on.
#include "text/gbk_utf8.h"
#include "text/gbk_table_layout.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace yz::detail {
namespace {

using namespace gbk;

// kGbkPairs and kGbkUnits, made from iconv at build time (gbk_tables_gen.cpp).
#include "gbk_tables.inc"

std::size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3; }

char32_t PairToUnicode(const PairTable& table, unsigned char lead, unsigned char trail) {
  if (lead < kFirstLead || lead > 0xFE || trail < kFirstTrail || trail > 0xFE) return 0;
  return table[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
}

// Length of the run of bytes at or above 0x80 at the start of `s`.
std::size_t HighRun(const char* s, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    if (high != 0xFFFF) return i + static_cast<std::size_t>(std::countr_one(high));
  }
#endif
  while (i < n && static_cast<unsigned char>(s[i]) >= 0x80) ++i;
  return i;
}

}  // namespace

char32_t GbkPairToUnicode(unsigned char lead, unsigned char trail) { return PairToUnicode(kGbkPairs, lead, trail); }

Utf8Subject::Utf8Subject(std::string_view text) : text_(text) {
  const PairTable& table = kGbkPairs;
  // At most three bytes per two-byte character, and three for a lone lead
  // byte at the end.
  utf8_.resize(text.size() + text.size() / 2 + 3);
  checkpoints_.reserve(utf8_.size() / kStride + 2);
  char* out = utf8_.data();
  std::size_t u = 0;  // bytes written
  std::size_t i = 0;
  while (i < text.size()) {
    // Pages are mostly ASCII: copy a run at once, its checkpoints by arithmetic.
    std::size_t run = AsciiRun(text.data() + i, text.size() - i);
    if (run > 0) {
      std::memcpy(out + u, text.data() + i, run);
      while (checkpoints_.size() * kStride < u + run) {
        std::size_t at = checkpoints_.size() * kStride;
        checkpoints_.push_back({at, i + (at - u)});
      }
      u += run;
      i += run;
      continue;
    }
    std::size_t u0 = u;
    std::size_t i0 = i;
    char32_t cp = 0;
    if (i + 1 < text.size())
      cp = PairToUnicode(table, static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
    u += WriteUtf8(out + u, cp ? cp : U'\uFFFD');
    i += 2;
    // Every stride boundary inside this character maps to its start.
    while (checkpoints_.size() * kStride < u) checkpoints_.push_back({u0, i0});
  }
  utf8_.resize(u);
  while (checkpoints_.size() * kStride <= utf8_.size()) checkpoints_.push_back({utf8_.size(), text.size()});
}

std::size_t Utf8Subject::TextOffset(std::size_t offset) const {
  Checkpoint none;
  return TextOffset(offset, none);
}

std::size_t Utf8Subject::TextOffset(std::size_t offset, Checkpoint& last) const {
  if (offset >= utf8_.size()) return text_.size();
  const std::size_t k = offset / kStride;
  Checkpoint c = checkpoints_[k];
  if (k + 1 < checkpoints_.size()) {
    // No character takes fewer UTF-8 bytes than text bytes: where the two
    // spans between neighbouring checkpoints are as long, every character
    // between takes as many of each, and offsets map by difference.
    const Checkpoint& next = checkpoints_[k + 1];
    if (offset <= next.utf8 && next.utf8 - c.utf8 == next.text - c.text) {
      last = {offset, c.text + (offset - c.utf8)};
      return std::min(last.text, text_.size());
    }
  }
  if (last.utf8 <= offset && last.utf8 > c.utf8) c = last;
  std::size_t u = c.utf8;
  std::size_t t = c.text;
  while (u < offset) {
    std::size_t run = AsciiRun(utf8_.data() + u, offset - u);  // one text byte each
    u += run;
    t += run;
    if (u >= offset) break;
    u += Utf8Length(static_cast<unsigned char>(utf8_[u]));
    t += 2;
  }
  last = {u, t};
  return t < text_.size() ? t : text_.size();
}

bool LowBytesStandAlone(std::string_view text, std::uint64_t* secondBytes) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;  // a character start
  std::uint64_t seen = 0;
  while (true) {
    i += AsciiRun(p + i, n - i);
    if (i >= n) break;
    // A run of bytes at or above 0x80 starts at a character start (the byte
    // before it is a character or a second byte), so its bytes pair up from
    // its start; when it is odd, its last byte takes the byte after it.
    const std::size_t run = HighRun(p + i, n - i);
    i += run;
    if (run % 2 == 0) continue;
    if (i >= n) return false;
    const auto second = static_cast<unsigned char>(p[i]);
    if (second < 0x40) return false;
    seen |= std::uint64_t{1} << (second - 0x40);
    ++i;
  }
  if (secondBytes) *secondBytes = seen;
  return true;
}

std::string TextToUtf8Chars(std::string_view text) { return Utf8Subject(text).utf8(); }

}  // namespace yz::detail

namespace yz::detail {

int UnicodeToGbk(char16_t unit, char out[2]) {
  uint16_t v = kGbkUnits[unit];
  if (unit < 0x80) {
    out[0] = static_cast<char>(unit);
    return 1;
  }
  if (v == 0) return 0;
  if (v < 0x100) {
    out[0] = static_cast<char>(v);
    return 1;
  }
  out[0] = static_cast<char>(v >> 8);
  out[1] = static_cast<char>(v & 0xFF);
  return 2;
}

}  // namespace yz::detail
