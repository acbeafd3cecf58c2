#include "text/regex_pattern.h"

#include <cstring>
#include <vector>

#include "text/char_search.h"
#include "text/gbk_utf8.h"

namespace yz::detail {
namespace {

// Letters with a meaning after a backslash in both dialects.
bool IsEscapeLetter(char c) { return c != '\0' && std::strchr("bBdDwWsStnvfrcxuk", c) != nullptr; }

bool IsClassEscape(char c) { return c != '\0' && std::strchr("dDwWsS", c) != nullptr; }

}  // namespace

std::string AdaptPattern(std::string_view p) {
  std::string out;
  out.reserve(p.size() + 8);
  bool inClass = false;
  bool classStart = false;       // just after "[" or "[^"
  bool afterClassEscape = false;  // the previous item in brackets was \d, \w, \s ...
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < p.size() ? p[k] : '\0'; };
  while (i < p.size()) {
    auto b = static_cast<unsigned char>(p[i]);
    if (b >= 0x80) {
      out.append(p.substr(i, CharLength(b)));
      i += CharLength(b);
      classStart = afterClassEscape = false;
      continue;
    }
    char c = p[i];
    if (c == '\\') {
      char n = at(i + 1);
      if (n == '\0') {
        out += c;
        ++i;
        continue;
      }
      bool letter = IsAsciiLetter(static_cast<unsigned char>(n));
      if (letter && !IsEscapeLetter(n) && !(n == 'k' && at(i + 2) == '<')) {
        out += n;  // identity escape
      } else if (n == 'k' && at(i + 2) != '<') {
        out += 'k';
      } else if (static_cast<unsigned char>(n) >= 0x80) {
        out.append(p.substr(i + 1, CharLength(static_cast<unsigned char>(n))));
        i += CharLength(static_cast<unsigned char>(n)) + 1;
        classStart = afterClassEscape = false;
        continue;
      } else {
        out += c;
        out += n;
      }
      i += 2;
      afterClassEscape = inClass && IsClassEscape(n);
      classStart = false;
      continue;
    }
    if (!inClass) {
      if (c == '[') {
        inClass = true;
        classStart = true;
        out += c;
        ++i;
        if (at(i) == '^') {
          out += '^';
          ++i;
        }
        continue;
      }
      out += c;
      ++i;
      continue;
    }
    // Inside brackets.
    if (c == ']') {  // "[]" is an empty class, as in the engine's options
      inClass = false;
      out += c;
    } else if (c == '[') {
      out += "\\[";  // a plain bracket here, never the start of "[:alpha:]"
    } else if (c == '-' && !classStart && at(i + 1) != ']' &&
               (afterClassEscape || (at(i + 1) == '\\' && IsClassEscape(at(i + 2))))) {
      out += "\\-";
    } else {
      out += c;
    }
    classStart = false;
    afterClassEscape = false;
    ++i;
  }
  return TextToUtf8Chars(out);
}

}  // namespace yz::detail

namespace yz::detail {
namespace {

// Characters that no other one matches ignoring case: ideographs, CJK
// punctuation, and the full-width forms other than letters.
bool HasNoOtherCase(char32_t cp) {
  return (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
         (cp >= 0xFF01 && cp <= 0xFF20) || (cp >= 0xFF3B && cp <= 0xFF40) || (cp >= 0xFF5B && cp <= 0xFF65);
}

std::uint64_t SecondByteBit(unsigned char b) { return b >= 0x40 && b < 0x80 ? std::uint64_t{1} << (b - 0x40) : 0; }

bool IsAsciiAlnum(unsigned char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

std::string HexByte(unsigned char b) {
  static const char kHex[] = "0123456789ABCDEF";
  return {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
}

// The ASCII byte that the pattern matches next from `i`, past the ends of
// groups; -1 when the next item is anything but one literal byte.
int LiteralAfter(std::string_view p, std::size_t i) {
  while (i < p.size() && p[i] == ')') ++i;
  if (i >= p.size()) return -1;
  const auto c = static_cast<unsigned char>(p[i]);
  if (c == '\\') {
    const auto n = i + 1 < p.size() ? static_cast<unsigned char>(p[i + 1]) : 0;
    return n != 0 && n < 0x80 && !IsAsciiAlnum(n) ? n : -1;
  }
  if (c == 0 || c >= 0x80 || std::strchr("^$|?*+[]{}().", c) != nullptr) return -1;
  return c;
}

}  // namespace

bool ReadsAlikeOnBytes(std::string_view p, bool caseSensitive, BytesReading* reading) {
  const bool wide = reading != nullptr;
  std::string out;
  std::uint64_t second = 0;
  // True where the position may lie inside a character: at the start, and
  // after a ".*".
  bool loose = true;
  bool anyLiteral = false;
  struct Group {
    bool looseAtOpen;
    bool looseAtEnd;  // after any alternative ended so far
  };
  std::vector<Group> groups{{true, false}};  // the whole pattern
  auto at = [&](std::size_t k) -> unsigned char { return k < p.size() ? static_cast<unsigned char>(p[k]) : 0; };
  // One ASCII byte; where it may stand inside a character the text must not
  // hold it (in either case) as a second byte.
  auto literal = [&](unsigned char c) {
    if (loose && c >= 0x40) {
      if (!wide) return false;
      second |= SecondByteBit(c);
      if (!caseSensitive && IsAsciiLetter(c)) second |= SecondByteBit(c ^ 0x20);
    }
    loose = false;
    anyLiteral = true;
    return true;
  };
  // Any characters: "." or "[\s\S]" (`length` bytes from `i`) with "*" or "*?".
  auto anyRun = [&](std::size_t& i, std::size_t length) {
    if (loose || at(i + length) != '*') return false;
    std::size_t end = i + length + 1;
    const bool lazy = at(end) == '?';
    if (lazy) ++end;
    const int stop = lazy ? LiteralAfter(p, end) : -1;
    if (stop < 0) {
      out.append(p.substr(i, end - i));
    } else {
      // It can stop only before `stop`: from one to the next at once.
      const std::string c = HexByte(static_cast<unsigned char>(stop));
      const std::string others = "[^" + c + (length == 1 ? "\\r\\n]*+" : "]*+");
      out += others + "(?:" + c + others + ")*?";
    }
    i = end;
    loose = true;
    return true;
  };
  std::size_t i = 0;
  while (i < p.size()) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '(') {
      if (at(i + 1) == '?') return false;  // no special groups
      groups.push_back({loose, false});
      out += '(';
      ++i;
    } else if (c == ')') {
      if (groups.size() < 2) return false;
      loose = loose || groups.back().looseAtEnd;
      groups.pop_back();
      out += ')';
      ++i;
    } else if (c == '|') {
      if (!wide) return false;
      groups.back().looseAtEnd = groups.back().looseAtEnd || loose;
      loose = groups.back().looseAtOpen;
      out += '|';
      ++i;
    } else if (c == '.') {
      if (!anyRun(i, 1)) return false;
    } else if (c == '[') {
      if (!wide || p.substr(i, 6) != "[\\s\\S]" || !anyRun(i, 6)) return false;
    } else if (c == '\\') {
      const unsigned char n = at(i + 1);
      if (!wide || n == 0 || n >= 0x80 || (IsAsciiAlnum(n) && n != 's')) return false;
      out.append(p.substr(i, 2));
      i += 2;
      if (n != 's') {
        literal(n);  // escaped punctuation
        continue;
      }
      // "\s" matches only bytes below 0x40, each a character.
      if (at(i) == '*') {  // perhaps none: the position stays as it was
        out += '*';
        ++i;
      } else {
        if (at(i) == '+') {
          out += '+';
          ++i;
        }
        loose = false;
      }
      if (out.back() != 's' && at(i) == '?') {
        out += '?';
        ++i;
      }
    } else if (c >= 0x80) {
      if (!wide || loose || i + 1 >= p.size()) return false;
      const auto trail = static_cast<unsigned char>(p[i + 1]);
      const char32_t cp = GbkPairToUnicode(c, trail);
      if (cp == 0) return false;
      if (!caseSensitive && (!HasNoOtherCase(cp) || IsAsciiLetter(trail))) return false;
      out += HexByte(c) + HexByte(trail);
      anyLiteral = true;
      i += 2;
    } else {
      if (c == '\0' || std::strchr("^$?*+[]{}", c) != nullptr) return false;
      if (!wide && !caseSensitive && std::strchr("kKsS", c) != nullptr) return false;
      if (!literal(c)) return false;
      out += static_cast<char>(c);
      ++i;
    }
  }
  if (groups.size() != 1 || !anyLiteral) return false;
  if (wide) *reading = {std::move(out), second};
  return true;
}

}  // namespace yz::detail
