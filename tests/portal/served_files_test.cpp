// The sample portal's files kept in memory: read once per base, read again
// once changed on disk, and not kept past the cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "served_files.h"

namespace yz {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

TEST(ServedFiles, KeptPerBaseAndReadAgainWhenChanged) {
  const fs::path dir = fs::temp_directory_path() / ("served_files_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path page = dir / "page.html";
  Write(page, "<a href=\"{{BASE}}/x\">{{BASE}}</a>");
  ServedFiles files(64);

  auto first = files.Body(page, "http://a:1");
  EXPECT_EQ(*first, "<a href=\"http://a:1/x\">http://a:1</a>");
  EXPECT_EQ(files.Body(page, "http://a:1"), first);  // the same kept copy
  EXPECT_EQ(*files.Body(page, "https://b:2"), "<a href=\"https://b:2/x\">https://b:2</a>");
  EXPECT_EQ(*files.Body(page, ""), "<a href=\"{{BASE}}/x\">{{BASE}}</a>");  // bytes as they are

  Write(page, "changed {{BASE}}, and longer");
  EXPECT_EQ(*files.Body(page, "http://a:1"), "changed http://a:1, and longer");

  // A file past the cap is served but not kept.
  const fs::path big = dir / "big.bin";
  Write(big, std::string(65, 'x'));
  auto once = files.Body(big, "");
  EXPECT_EQ(once->size(), 65u);
  EXPECT_NE(files.Body(big, ""), once);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yz
