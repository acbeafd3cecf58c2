// The search reader's rows over its pages, as it runs now (the patterns
// compiled once, over the page's bytes where they read alike) and as it ran
// before, over the page's characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "portal/reader_table.h"

namespace yz {
namespace {

using namespace yz::literals;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Every search page of the sample portal, the portal tests and the bench, as
// the page request hands it on.
std::vector<Text> SearchPages() {
  std::vector<Text> pages;
  for (const char* dir : {SAMPLE_PAGES "/index.php", PORTAL_FIXTURES "/search/index.php",
                          BENCH_FIXTURES "/search/index.php"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string bytes = ReadFile(entry.path());
      ReplaceAll(bytes, "{{BASE}}", "http://127.0.0.1:8080");
      std::optional<Text> text = bytes.find("charset=\"utf-8\"") != std::string::npos ? CharsetToText(bytes, "utf-8")
                                                                                       : std::optional<Text>(bytes);
      if (text) pages.push_back(*text);
    }
  }
  return pages;
}

// The same page with characters whose second byte is a letter, "_" or "]"
// in every title, play type and record, where a pattern over the bytes could
// stop inside one.
Text WithHiddenStops(Text page, std::mt19937& rng) {
  const Text hidden[] = {"\x81\x5D", "\x81_", "\xB0\x5F", "\x95\x61", "\x82\x41", "\xFE\x5D", "中"_gbk};
  for (const char* marker : {"title=\"", "data-longrecord=\"", "playtype\">[", "<span>"}) {
    for (std::size_t at = page.find(marker); at != std::string::npos; at = page.find(marker, at + 1)) {
      const Text& c = hidden[rng() % std::size(hidden)];
      page.insert(at + std::string(marker).size() + rng() % 3, c);
    }
  }
  return page;
}

void ExpectSameRows(const std::vector<SearchResult>& now, const std::vector<SearchResult>& before,
                    const std::string& where) {
  ASSERT_EQ(now.size(), before.size()) << where;
  for (std::size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].caption, before[i].caption) << where << " row " << i;
    EXPECT_EQ(now[i].posterAddress, before[i].posterAddress) << where << " row " << i;
    EXPECT_EQ(now[i].detailAddress, before[i].detailAddress) << where << " row " << i;
    EXPECT_EQ(now[i].category, before[i].category) << where << " row " << i;
    EXPECT_EQ(now[i].title, before[i].title) << where << " row " << i;
  }
}

TEST(SearchRows, SameAsOverTheCharacters) {
  // "(?:)" in front changes no match but keeps a pattern on the characters.
  ReaderDefinition<SearchResult> definition = SearchDefinition();
  std::vector<std::string> patterns;
  for (const RowPattern<SearchResult>& p : definition.patterns) patterns.push_back("(?:)" + std::string(p.pattern));
  for (std::size_t i = 0; i < patterns.size(); ++i) definition.patterns[i].pattern = patterns[i].c_str();
  const PageReader<SearchResult> overCharacters(definition);

  std::vector<Text> pages = SearchPages();
  ASSERT_GE(pages.size(), 5u);
  std::mt19937 rng(11);
  const std::size_t asFound = pages.size();
  for (std::size_t i = 0; i < asFound; ++i) {
    for (int round = 0; round < 3; ++round) pages.push_back(WithHiddenStops(pages[i], rng));
  }
  std::size_t rows = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const RegexSubject page(pages[i]);
    for (std::size_t kind : {kShowsPattern, kMoviesPattern}) {
      const std::string where = "page " + std::to_string(i) + " pattern " + std::to_string(kind);
      const auto now = SearchReader().Read(kind, page).rows;
      ExpectSameRows(now, overCharacters.Read(kind, page).rows, where);
      // Handed on one by one as found: the same rows; a stop ends the read.
      std::vector<SearchResult> streamed, firstTwo;
      SearchReader().Read(kind, page, [&](SearchResult&& r) {
        streamed.push_back(std::move(r));
        return true;
      });
      ExpectSameRows(streamed, now, where + " streamed");
      SearchReader().Read(kind, page, [&](SearchResult&& r) {
        firstTwo.push_back(std::move(r));
        return firstTwo.size() < 2;
      });
      EXPECT_EQ(firstTwo.size(), std::min<std::size_t>(2, now.size())) << where;
      rows += now.size();
    }
  }
  EXPECT_GT(rows, 50u);  // the pages do have results
}

}  // namespace
}  // namespace yz
