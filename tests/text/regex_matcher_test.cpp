#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <random>
#include <set>

#include "text/char_search.h"
#include "text/gbk_utf8.h"
#include "text/regex_matcher.h"
#include "text/regex_pattern.h"

namespace yz {
namespace {

using namespace yz::literals;

// Time bounds of the speed tests; sanitizer builds run many times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 20;
#else
constexpr int kSlowdown = 1;
#endif

TEST(RegexMatcher, FindsAllMatchesIgnoringCase) {
  RegexMatcher m;
  ASSERT_TRUE(m.Create("<b>(.*?)</b>", "<B>one</B> and <b>two</b> <B>三</b>"_gbk));
  EXPECT_EQ(m.MatchCount(), 3);
  EXPECT_EQ(m.SubMatchCount(), 1);
  EXPECT_EQ(m.SubMatchText(2, 1), "two");
  EXPECT_EQ(m.SubMatchText(3, 1), "三"_gbk);
  EXPECT_EQ(m.MatchText(1), "<B>one</B>");
  EXPECT_EQ(m.CurrentPattern(), "<b>(.*?)</b>");
}

TEST(RegexMatcher, HandsOnEachMatchAsFoundAndStopsWhenTold) {
  const RegexPattern pattern("<b>(.*?)</b>");
  const RegexSubject subject("<b>one</b> <b>二</b> <b>three</b>"_gbk);
  for (int stopAt : {0, 2}) {  // 0: never stopped
    std::vector<std::string> seen;
    RegexMatcher m;
    ASSERT_TRUE(m.Create(pattern, subject, [&](const RegexMatcher& found, int match) {
      EXPECT_EQ(found.MatchCount(), match);
      seen.push_back(found.SubMatchText(match, 1));
      return match != stopAt;
    }));
    const std::vector<std::string> all = {"one", "二"_gbk, "three"};
    const std::size_t expected = stopAt ? stopAt : all.size();
    EXPECT_EQ(seen, std::vector<std::string>(all.begin(), all.begin() + expected)) << stopAt;
    EXPECT_EQ(m.MatchCount(), static_cast<int>(expected));
    EXPECT_EQ(m.SubMatchText(1, 1), "one");
  }
}

TEST(RegexMatcher, OutOfRangeAndAbsentGroupsAreEmpty) {
  RegexMatcher m;
  ASSERT_TRUE(m.Create("a(b)?c", "ac abc"));
  ASSERT_EQ(m.MatchCount(), 2);
  int pos = 7;
  EXPECT_EQ(m.SubMatchText(1, 1, &pos), "");
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(m.SubMatchText(2, 1, &pos), "b");
  EXPECT_EQ(pos, 4);
  for (auto [match, group] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 2}, {-1, -1}, {3, 1}})
    EXPECT_EQ(m.SubMatchText(match, group), "") << match << "," << group;
  EXPECT_EQ(m.MatchText(3), "");
  EXPECT_EQ(m.MatchText(0), "");
}

TEST(RegexMatcher, NothingBeforeCreateAndAfterRejectedPattern) {
  RegexMatcher m;
  EXPECT_EQ(m.MatchCount(), 0);
  EXPECT_EQ(m.SubMatchText(1, 1), "");
  EXPECT_EQ(m.CurrentPattern(), "");
  EXPECT_EQ(m.ReplaceMatches("x"), "");
  ASSERT_TRUE(m.Create("(a)", "a"));
  EXPECT_FALSE(m.Create("(unclosed", "unclosed"));
  EXPECT_EQ(m.MatchCount(), 0);
  EXPECT_EQ(m.SubMatchCount(), 0);
  EXPECT_EQ(m.MatchText(1), "");
  EXPECT_EQ(m.CurrentPattern(), "(unclosed");
}

TEST(RegexMatcher, DotStopsAtLineBreaks) {
  struct Case {
    Text pattern, subject;
    int matches;
    Text group;
  } cases[] = {
      {"a(.*?)b", "a\nb", 0, ""},
      {"a(.*?)b", "a\rb", 0, ""},
      {"a(.*?)b", "a\r\nb", 0, ""},
      {"a([\\s\\S]*?)b", "a\nb", 1, "\n"},
      {"a([\\s\\S]*?)b", "a\r\nb", 1, "\r\n"},
      {"^x(.)$", "x1\r\nx2\nx3\rx4", 4, "1"},
  };
  for (const Case& c : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.Create(c.pattern, c.subject)) << c.pattern;
    EXPECT_EQ(m.MatchCount(), c.matches) << c.pattern;
    EXPECT_EQ(m.SubMatchText(1, 1), c.group) << c.pattern;
  }
}

TEST(RegexMatcher, OptionsAndQuoteToken) {
  RegexMatcher m;
  ASSERT_TRUE(m.Create("a", "aAa", true));
  EXPECT_EQ(m.MatchCount(), 2);
  ASSERT_TRUE(m.Create("a", "aAa", false, true, false));
  EXPECT_EQ(m.MatchCount(), 1);
  ASSERT_TRUE(m.Create("^b", "a\nb", false, false));
  EXPECT_EQ(m.MatchCount(), 0);
  ASSERT_TRUE(m.Create("^b", "a\nb"));
  EXPECT_EQ(m.MatchCount(), 1);

  const Text subject = "<a href=\"x\">1</a><a href=\"y\">2</a>";
  RegexMatcher plain, token;
  ASSERT_TRUE(plain.Create("href=\"(.*?)\"", subject));
  ASSERT_TRUE(token.Create("href=#引号(.*?)#引号"_gbk, subject, false, true, true, true));
  EXPECT_EQ(token.CurrentPattern(), "href=\"(.*?)\"");
  ASSERT_EQ(token.MatchCount(), plain.MatchCount());
  EXPECT_EQ(token.SubMatchText(2, 1), "y");
  // Without the flag the token is matched literally.
  ASSERT_TRUE(token.Create("=#引号"_gbk, subject));
  EXPECT_EQ(token.MatchCount(), 0);
}

TEST(RegexMatcher, SecondCreateReplacesFirstAndCopiesKeepTheirs) {
  RegexMatcher m;
  ASSERT_TRUE(m.Create("(\\d)", "1 2 3"));
  RegexMatcher copy = m;
  ASSERT_TRUE(m.Create("([a-z]+)", "xy"));
  EXPECT_EQ(m.MatchCount(), 1);
  EXPECT_EQ(m.SubMatchText(1, 1), "xy");
  EXPECT_EQ(m.SubMatchText(2, 1), "");
  EXPECT_EQ(copy.MatchCount(), 3);
  EXPECT_EQ(copy.SubMatchText(3, 1), "3");
  EXPECT_EQ(copy.ReplaceMatches("<$1>"), "<1> <2> <3>");
}

// One converted subject serves several patterns as a plain subject would; a
// matcher keeps the text it matched after the shared subject is gone.
TEST(RegexMatcher, SharedSubjectGivesWhatAPlainSubjectGives) {
  const Text page = "<b>中文</b> <i>x</i> <b>é</b>"_gbk;
  const Text patterns[] = {"<b>(.*?)</b>", "<i>(.)</i>", "(文)"_gbk, "<(\\w)>"};
  RegexSubject shared{page};
  for (const Text& pattern : patterns) {
    RegexMatcher plain, fromShared;
    ASSERT_TRUE(plain.Create(pattern, page));
    ASSERT_TRUE(fromShared.Create(pattern, shared));
    ASSERT_EQ(fromShared.MatchCount(), plain.MatchCount()) << pattern;
    ASSERT_GT(plain.MatchCount(), 0) << pattern;
    for (int i = 1; i <= plain.MatchCount(); ++i) {
      int p1 = 0, p2 = 0;
      EXPECT_EQ(fromShared.SubMatchText(i, 1, &p2), plain.SubMatchText(i, 1, &p1)) << pattern;
      EXPECT_EQ(p2, p1) << pattern;
    }
    EXPECT_EQ(fromShared.ReplaceMatches("[$1]"), plain.ReplaceMatches("[$1]")) << pattern;
  }
  RegexMatcher kept;
  {
    RegexSubject gone{page};
    ASSERT_TRUE(kept.Create("<i>(.)</i>", gone));
  }
  EXPECT_EQ(kept.SubMatchText(1, 1), "x");
}

TEST(RegexMatcher, GbkCharacterIsOneCharacter) {
  RegexMatcher m;
  // Trail bytes equal to '\' and '|' belong to their character.
  const Text subject = Text("\xB5\x5C|\x81\x7C|") + "中文"_gbk;
  ASSERT_TRUE(m.Create("(.)\\|", subject));
  ASSERT_EQ(m.MatchCount(), 2);
  EXPECT_EQ(m.SubMatchText(1, 1), "\xB5\x5C");
  EXPECT_EQ(m.SubMatchText(2, 1), "\x81\x7C");
  ASSERT_TRUE(m.Create("\\\\", subject));
  EXPECT_EQ(m.MatchCount(), 0);
  ASSERT_TRUE(m.Create("^.{2}\\|.{2}$", "中文|AB"_gbk));
  EXPECT_EQ(m.MatchCount(), 1);
  // \w and \d stay ASCII.
  ASSERT_TRUE(m.Create("\\w+", "ab中文1_"_gbk));
  ASSERT_EQ(m.MatchCount(), 2);
  EXPECT_EQ(m.MatchText(2), "1_");
  ASSERT_TRUE(m.Create("[^<]+", "中<文"_gbk));
  EXPECT_EQ(m.MatchText(2), "文"_gbk);
  ASSERT_TRUE(m.Create("\\u4e2d(.)", "x中文"_gbk));
  EXPECT_EQ(m.SubMatchText(1, 1), "文"_gbk);
}

TEST(RegexMatcher, InvalidBytesSurviveInGroups) {
  RegexMatcher m;
  const Text subject = std::string("<i>\x81\x20\xFF\xFF</i><i>x\x00y</i><i>z\x81", 26);
  ASSERT_TRUE(m.Create("<i>([\\s\\S]*?)</i>", subject));
  ASSERT_EQ(m.MatchCount(), 2);
  EXPECT_EQ(m.SubMatchText(1, 1), "\x81\x20\xFF\xFF");
  EXPECT_EQ(m.SubMatchText(2, 1), std::string("x\0y", 3));
  ASSERT_TRUE(m.Create("z(.)$", subject));
  EXPECT_EQ(m.SubMatchText(1, 1), "\x81");
}

TEST(RegexMatcher, EmptyMatchesAdvanceOneCharacter) {
  RegexMatcher m;
  ASSERT_TRUE(m.Create("x*", "a中x"_gbk));
  EXPECT_EQ(m.MatchCount(), 4);  // "" "" "x" ""
  EXPECT_EQ(m.MatchText(3), "x");
  EXPECT_EQ(m.ReplaceMatches("-"), "-a-中--"_gbk);
}

TEST(RegexMatcher, ReplaceMatchesExpandsReferences) {
  struct Case {
    Text pattern, replacement, expected;
  } cases[] = {
      {"(\\w)(\\d)", "$2$1", "1a2b-"},
      {"(\\w)(\\d)", "[$&]", "[a1][b2]-"},
      {"(\\w)(\\d)", "$$1", "$1$1-"},
      {"(\\w)(\\d)", "$3$0$", "$3$0$$3$0$-"},
      {"(\\w)(\\d)", "$10", "a0b0-"},
      {"(\\w)(x)?\\d", "<$2>", "<><>-"},
      {"b2", "$`|$'", "a1a1|--"},
  };
  for (const Case& c : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.Create(c.pattern, "a1b2-"));
    EXPECT_EQ(m.ReplaceMatches(c.replacement), c.expected) << c.pattern << " " << c.replacement;
  }
}

TEST(RegexMatcher, DialectDifferencesAreAdapted) {
  RegexMatcher m;
  ASSERT_TRUE(m.Create("[\\w-.]+", "a-b.c d"));
  EXPECT_EQ(m.MatchText(1), "a-b.c");
  ASSERT_TRUE(m.Create("\\i\\e", "ie"));
  EXPECT_EQ(m.MatchCount(), 1);
  ASSERT_TRUE(m.Create("a[]b|c", "ab c"));
  EXPECT_EQ(m.MatchText(1), "c");
  ASSERT_TRUE(m.Create("[[:a]+", "[:a:]"));
  EXPECT_EQ(m.MatchText(1), "[:a:");
  ASSERT_TRUE(m.Create("a$", "a\n"));
  EXPECT_EQ(m.MatchCount(), 1);
  ASSERT_TRUE(m.Create("a$", "a\nb", false, false));
  EXPECT_EQ(m.MatchCount(), 0);
}

// Patterns of ASCII literals, groups and ".*" run over the text's own bytes
// where no byte below 0x40 hides inside a character; they must find exactly
// what they find over the characters. "(?:)" in front keeps a pattern on the
// characters.
void ExpectBytesReadAsCharacters(const Text& pattern, const Text& subject) {
  RegexMatcher bytes, chars;
  ASSERT_TRUE(bytes.Create(pattern, subject)) << pattern;
  ASSERT_TRUE(chars.Create("(?:)" + pattern, subject)) << pattern;
  ASSERT_EQ(bytes.MatchCount(), chars.MatchCount()) << pattern << " over " << subject;
  for (int i = 1; i <= chars.MatchCount(); ++i) {
    int p1 = 0, p2 = 0;
    EXPECT_EQ(bytes.MatchText(i, &p1), chars.MatchText(i, &p2)) << pattern << " over " << subject;
    EXPECT_EQ(p1, p2);
    for (int g = 1; g <= chars.SubMatchCount(); ++g) {
      EXPECT_EQ(bytes.SubMatchText(i, g, &p1), chars.SubMatchText(i, g, &p2)) << pattern << " group " << g;
      EXPECT_EQ(p1, p2) << pattern << " group " << g << " over " << subject;
      EXPECT_EQ(bytes.SubMatchView(i, g), chars.SubMatchText(i, g));
    }
  }
}

const Text kBytePatterns[] = {
    R"re(<a data-num="(.*?)" data-daochu="to=.*?" href="(.*?)">)re",
    "<(.*)>",
    "\"(.*?)\"(.*)",
    "=(.*?)=(.*?)",
    "<a(.*?)\r\n",
    "((<)(.*?)(>))",
};

TEST(RegexMatcher, PatternsThatReadBytesAsCharacters) {
  for (const Text& pattern : kBytePatterns) EXPECT_TRUE(detail::ReadsAlikeOnBytes(pattern, false)) << pattern;
  const Text characterOnly[] = {
      ".*<",            // a match could start inside a character
      "<.*a",           // "a" may be a character's second byte
      "a<",             // so may a first literal
      "<(.)>",          // one character, not one byte
      "<.*?.*>",        // ".*" after ".*"
      "<.+?>",          // only "*" repeats
      "<a|<b",          // no alternatives
      "<(?:x)",         // no special groups
      "<[^>]*>",        // no classes
      "<\\w>",          // no escapes
      "<k>", "<S>",     // other cases beyond ASCII
      "<" "\xD6\xD0",   // no characters beyond ASCII
      "<(x", "<x)",     // unbalanced
      "()",             // nothing to start with
      "",
  };
  for (const Text& pattern : characterOnly) EXPECT_FALSE(detail::ReadsAlikeOnBytes(pattern, false)) << pattern;
  EXPECT_TRUE(detail::ReadsAlikeOnBytes("<k>", true));
}

// Which texts the bytes are read in: every byte below 0x40 a character of its own.
TEST(RegexMatcher, LowBytesStandAloneAsAWalkFindsThem) {
  auto walk = [](const Text& text) {
    for (std::size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 2) {
      if (static_cast<unsigned char>(text[i]) >= 0x80 &&
          (i + 1 >= text.size() || static_cast<unsigned char>(text[i + 1]) < 0x40))
        return false;
    }
    return true;
  };
  const char alphabet[] = {'\x81', '\xD6', '\xFF', 'a', '@', '?', '"', '\n'};
  std::mt19937 rng(3);
  for (int round = 0; round < 20000; ++round) {
    Text text(rng() % 70, 'a');
    // Mostly ASCII, as pages are, with a few characters at any place.
    for (char& c : text) c = rng() % 4 == 0 ? alphabet[rng() % sizeof alphabet] : 'a';
    ASSERT_EQ(detail::LowBytesStandAlone(text), walk(text)) << ::testing::PrintToString(text);
  }
}

// The same over long runs of two-byte characters, which are taken sixteen
// bytes at a time, with the second bytes below 0x80 that the text holds.
TEST(RegexMatcher, LowBytesStandAloneOverLongRunsOfCharacters) {
  auto walk = [](const Text& text, std::uint64_t& second) {
    second = 0;
    for (std::size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 2) {
      if (static_cast<unsigned char>(text[i]) < 0x80) continue;
      if (i + 1 >= text.size()) return false;
      const auto b = static_cast<unsigned char>(text[i + 1]);
      if (b < 0x40) return false;
      if (b < 0x80) second |= std::uint64_t{1} << (b - 0x40);
    }
    return true;
  };
  const char bytes[] = {'\x81', '\xD6', '\xFF', '\xA1', 'a', '_', ']', '<', '\n'};
  std::mt19937 rng(9);
  for (int round = 0; round < 20000; ++round) {
    Text text;
    for (int n = rng() % 8; n > 0; --n) {
      // A run of high bytes of any length, or one byte of any kind.
      if (rng() % 2 == 0) {
        text.append(rng() % 40, bytes[rng() % 4]);
      } else {
        text += bytes[rng() % std::size(bytes)];
      }
    }
    std::uint64_t expected = 0, seen = 0;
    const bool alone = walk(text, expected);
    ASSERT_EQ(detail::LowBytesStandAlone(text, &seen), alone) << ::testing::PrintToString(text);
    if (alone) {
      ASSERT_EQ(seen, expected) << ::testing::PrintToString(text);
    }
  }
}

TEST(RegexMatcher, BytesAndCharactersAgreeOverAnyText) {
  const Text subjects[] = {
      R"(<a data-num="1" data-daochu="to=qq" href="http://v/1.html?x=1">第1集</a>)"_gbk,
      // Characters in the groups and around the literals.
      R"(<a data-num="上" data-daochu="to=中" href="http://v/中文?x">集<a data-num="2" data-daochu="to=" href="">)"_gbk,
      // A pair that is not GBK, and two-byte characters whose second byte is
      // a letter or '|'.
      "<a data-num=\"\xA1\x40\" data-daochu=\"to=\xB5\x5C\" href=\"\x81\x7C\xD6\x61\">",
      // Lower bytes hidden inside a character: the bytes are not read.
      "<a data-num=\"\x81\"\" data-daochu=\"to=x\" href=\"y\">",
      "<a data-num=\"1\x81\" data-daochu=\"to=x\" href=\"y\">",
      "<a data-num=\"1\" data-daochu=\"to=x\" href=\"y\x81\n\">",
      "<a data-num=\"1\" data-daochu=\"to=x\" href=\"y\">\x81",
      // Line breaks end ".*"; case is ignored.
      "<A DATA-NUM=\"1\" data-daochu=\"TO=x\r\n\" href=\"y\"><a data-num=\"2\" data-daochu=\"to=x\" href=\"y\r\">",
      "<\xFF\xFF>\r\n<\x80>=\xD6\xD0=\"\"<a\r\n",
  };
  for (const Text& pattern : kBytePatterns) {
    for (const Text& subject : subjects) ExpectBytesReadAsCharacters(pattern, subject);
  }
  // Random pieces of such pages.
  const Text pieces[] = {"<a data-num=\"", "\" data-daochu=\"to=", "\" href=\"", "\">", "\"", "<", ">",
                         "=", "a", "A", "中"_gbk, "\xA1\x40", "\xB5\x5C", "\r\n", "\n", "K", "?",
                         // only in every other round: lower bytes inside a character
                         "\x81\"", "\x81\n", "\x80<", "\x81"};
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t kinds = round % 2 == 0 ? std::size(pieces) : std::size(pieces) - 4;
    Text subject;
    for (int n = rng() % 16; n > 0; --n) subject += pieces[rng() % kinds];
    ExpectBytesReadAsCharacters(kBytePatterns[round % std::size(kBytePatterns)], subject);
  }
}

// What reading over the bytes asks of the text, with the wider analysis.
TEST(RegexMatcher, WhatReadingBytesAsksOfTheText) {
  const Text search =
      R"re(<a href="(.*?)" class="g-playicon js-playicon" title="(.*?)" data-logger='ctype=detail'  data-longrecord=".*?_(2|3|4|)">[\s\S]*?<img src="(.*?)"[\s\S]*?<span class="playtype">\[(.*?)\]</span>[\s\S]*?<b>剧集：</b><span>(.*?)</span>)re"_gbk;
  struct Case {
    Text pattern;
    bool caseSensitive;
    bool reads;
    std::string secondBytes;  // the bytes the text must not hold as second bytes
  } cases[] = {
      {search, false, true, "]_"},
      {R"re(<a data-num="(.*?)" data-daochu="to=.*?" href="(.*?)">)re", false, true, ""},
      {"<a|<b", false, true, ""},
      {"a<", false, true, "Aa"},             // a match may start inside a character
      {"<.*a", false, true, "Aa"},
      {"<.*a", true, true, "a"},
      {"<.*?\\]", false, true, "]"},
      {"<(x.*?|y)z", false, true, "Zz"},     // either alternative may end in ".*"
      {"<(x|y.*?)(z)", false, true, "Zz"},
      {"<\\s+a", false, true, ""},
      {"<.*\\s+a", false, true, ""},         // "\s" only at a character start
      {"<.*\\s*a", false, true, "Aa"},       // but perhaps none
      {"<k>", false, true, ""},
      {"<[\\s\\S]*?>", false, true, ""},
      {"<中>"_gbk, false, true, ""},
      {"<\xA6\xA1>", true, true, ""},        // a Greek capital: only with case
      {"<\xA6\xA1>", false, false, ""},
      {"<\x81\x61>", true, true, ""},        // a second byte that is a letter
      {"<\x81\x61>", false, false, ""},
      {".*<", false, false, ""},
      {"<.*中"_gbk, false, false, ""},       // its first byte may be a second byte
      {"<(.)>", false, false, ""},
      {"<[\\s\\S]>", false, false, ""},
      {"<[^>]*>", false, false, ""},
      {"<\\w>", false, false, ""},
      {"<(a)\\1", false, false, ""},
      {"<\\s?>", false, false, ""},
      {"<a*>", false, false, ""},
      {"<(x)?>", false, false, ""},
      {"<(?:x)", false, false, ""},
      {"<{x}", false, false, ""},
      {"^<", false, false, ""},
      {"<(x", false, false, ""},
  };
  for (const Case& c : cases) {
    detail::BytesReading reading;
    ASSERT_EQ(detail::ReadsAlikeOnBytes(c.pattern, c.caseSensitive, &reading), c.reads) << c.pattern;
    if (!c.reads) continue;
    std::uint64_t expected = 0;
    for (char b : c.secondBytes) expected |= std::uint64_t{1} << (b - 0x40);
    EXPECT_EQ(reading.secondBytes, expected) << c.pattern;
  }
}

// What the wider analysis leans on: GBK holds no character that an ASCII
// letter or "\s" matches ignoring case, no two characters of one code point,
// and none of the characters it reads ignoring case has another case there.
TEST(RegexMatcher, GbkHoldsWhatReadingBytesLeansOn) {
  Text all, caseless;
  std::set<char32_t> seen;
  int caselessCount = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const char32_t cp = detail::GbkPairToUnicode(lead, trail);
      if (cp == 0) continue;
      ASSERT_TRUE(seen.insert(cp).second) << std::hex << lead << trail;
      const Text c{static_cast<char>(lead), static_cast<char>(trail)};
      all += c;
      detail::BytesReading reading;
      if (detail::ReadsAlikeOnBytes("<" + c, false, &reading)) {
        caseless += c;
        ++caselessCount;
      }
    }
  }
  ASSERT_GT(caselessCount, 10000);
  // "(?:)" keeps the runs on the characters.
  RegexMatcher m;
  for (char letter = 'A'; letter <= 'z'; ++letter) {
    if (!detail::IsAsciiLetter(static_cast<unsigned char>(letter))) continue;
    ASSERT_TRUE(m.Create("(?:)" + Text(1, letter), all));
    EXPECT_EQ(m.MatchCount(), 0) << letter;
  }
  ASSERT_TRUE(m.Create("(?:)\\s", all));
  EXPECT_EQ(m.MatchCount(), 0);
  ASSERT_TRUE(m.Create("(?:)[" + caseless + "]", all));
  EXPECT_EQ(m.MatchCount(), caselessCount);
}

// The wider patterns over the bytes and over the characters, on texts that
// hold their stop bytes inside characters or not.
TEST(RegexMatcher, WiderPatternsReadBytesAsCharacters) {
  const Text patterns[] = {
      R"re(<a href="(.*?)" title="(.*?)" data-longrecord=".*?_(2|3|4|)">[\s\S]*?<img src="(.*?)"[\s\S]*?\[(.*?)\]</span>[\s\S]*?<b>剧集：</b><span>(.*?)</span>)re"_gbk,
      "<a|b<", "<(x.*?|y)z", "<.*a", "<.*?\\]", "<\\s+(.*?)\\s*_", "<[\\s\\S]*?(>)", "<[\\s\\S]*>",
  };
  const Text pieces[] = {"<a href=\"", "\" title=\"", "\" data-longrecord=\"", "_2\">", "_1\">", "<img src=\"",
                         "\"", "[", "]</span>", "<b>剧集：</b><span>"_gbk, "</span>", "<", ">", "a", "A", "b",
                         "x", "y", "z", "Z", "_", "]", " ", "\r\n", "\n", "中"_gbk, "剧"_gbk,
                         // characters whose second byte is a stop byte
                         "\x81_", "\xB0]", "\x95\x61", "\x82\x41", "\x81\x5A", "\x81\x7A"};
  std::mt19937 rng(5);
  for (int round = 0; round < 6000; ++round) {
    Text subject;
    for (int n = rng() % 24; n > 0; --n) subject += pieces[rng() % std::size(pieces)];
    ExpectBytesReadAsCharacters(patterns[round % std::size(patterns)], subject);
  }
}

// Search results in the portal's markup, repeated to several megabytes.
Text SearchPage(int rows) {
  Text page = "<html><body>\r\n";
  for (int i = 0; i < rows; ++i) {
    std::string n = std::to_string(i);
    page += "<div class=\"result\">\r\n<a href=\"http://portal/tv/" + n +
            ".html\" class=\"g-playicon js-playicon\" title=\"" + "剧名"_gbk + n +
            "\" data-logger='ctype=detail'  data-longrecord=\"x_" + n + "_" +
            std::to_string(2 + i % 3) + "\">\r\n  <img src=\"http://img/" + n + ".jpg\" alt=\"\">\r\n" +
            "  <span class=\"playtype\">[" + "电视剧"_gbk + "]</span>\r\n" +
            "  <p><b>" + "剧集："_gbk + "</b><span>" + "更新至"_gbk + n + "</span></p>\r\n</div>\r\n";
  }
  return page + "</body></html>";
}

TEST(RegexMatcher, MegabyteSubjectFinishesQuickly) {
  const Text page = SearchPage(25000);
  ASSERT_GT(page.size(), 5u * 1000 * 1000);
  const Text pattern =
      "<a href=\"(.*?)\" class=\"g-playicon js-playicon\" title=\"(.*?)\" "
      "data-logger='ctype=detail'  data-longrecord=\".*?_(2|3|4|)\">[\\s\\S]*?<img src=\"(.*?)\""
      "[\\s\\S]*?<span class=\"playtype\">\\[(.*?)\\]</span>[\\s\\S]*?<b>"_gbk +
      "剧集："_gbk + "</b><span>(.*?)</span>";
  RegexMatcher m;
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(m.Create(pattern, page));
  auto elapsed = std::chrono::steady_clock::now() - t0;
  ASSERT_EQ(m.MatchCount(), 25000);
  EXPECT_EQ(m.SubMatchCount(), 6);
  EXPECT_EQ(m.SubMatchText(25000, 1), "http://portal/tv/24999.html");
  EXPECT_EQ(m.SubMatchText(25000, 2), "剧名24999"_gbk);
  EXPECT_EQ(m.SubMatchText(25000, 3), "2");
  EXPECT_EQ(m.SubMatchText(25000, 5), "电视剧"_gbk);
  EXPECT_EQ(m.SubMatchText(25000, 6), "更新至24999"_gbk);
  EXPECT_LT(elapsed, std::chrono::seconds(2) * kSlowdown);
}

TEST(RegexMatcher, PathologicalSubjectEndsBounded) {
  // Catastrophic backtracking and quadratic scans: the limits end the run
  // with no match instead of a hang or a stack overflow.
  const Text run(200000, 'a');
  Text tags;
  for (int i = 0; i < 300000; ++i) tags += "<a";
  struct Case {
    Text pattern, subject;
  } cases[] = {
      {"(a+)+[bc]", run},
      {"(a|aa)*[bc]", run},
      {"((a|b)*)*x", run},
      {"<a[\\s\\S]*?>z", tags + "z"},
  };
  for (const Case& c : cases) {
    RegexMatcher m;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(m.Create(c.pattern, c.subject)) << c.pattern;
    EXPECT_EQ(m.MatchCount(), 0) << c.pattern;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2) * kSlowdown) << c.pattern;
  }
}

}  // namespace
}  // namespace yz
