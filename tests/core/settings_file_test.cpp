// The settings file: where it is, what it sets, what it refuses, and that a
// flag still beats it.
#include "core/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "core/address_options.h"
#include "core/default_addresses.h"

namespace yz {
namespace {

namespace fs = std::filesystem;

// An absolute XDG_CONFIG_HOME is used first, then HOME followed by .config. An empty or relative
// XDG value counts as unset, and with no usable HOME either the path is empty.
TEST(SettingsFile, PathFollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string path;
  };
  for (const Case& c : {
           Case{"/cfg", "/home/u", "/cfg/yingzhou/yingzhou.conf"},
           Case{nullptr, "/home/u", "/home/u/.config/yingzhou/yingzhou.conf"},
           Case{"", "/home/u", "/home/u/.config/yingzhou/yingzhou.conf"},
           Case{"relative/cfg", "/home/u", "/home/u/.config/yingzhou/yingzhou.conf"},  // not absolute: unusable
           Case{"/cfg", nullptr, "/cfg/yingzhou/yingzhou.conf"},
           Case{nullptr, nullptr, ""},
           Case{nullptr, "", ""},
       }) {
    // A null pointer is shown as "(unset)" because streaming a null char pointer is undefined
    // behaviour.
    EXPECT_EQ(SettingsFilePath(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)") << " "
                                                       << (c.home ? c.home : "(unset)");
  }
}

// Known non-default values let each case tell a value set by the file from one left alone.
Addresses Before() {
  Addresses a;
  a.portalBase = "http://default-portal";
  a.searchHost = "http://default-search";
  a.notice = "http://default-notice/n.html";
  a.lineDefault = a.line1 = a.line2 = a.line3 = "http://default-line";
  a.line3Nested = "https://nested";
  return a;
}

// One settings text, the four addresses expected after applying it, and the exact warnings, each
// led by the file name and line number.
struct TextCase {
  const char* name;
  std::string text;
  Text portal, search, notice, lines;
  std::vector<std::string> warnings;
};

std::vector<TextCase> TextCases() {
  const Text p = "http://default-portal", s = "http://default-search", n = "http://default-notice/n.html",
             l = "http://default-line";
  // A # after spaces starts a comment, while one inside an address stays part of it. The last of
  // repeated keys wins, and keys match case and spelling exactly. A bad line is reported and
  // skipped while the other lines still apply.
  return {
      {"empty", "", p, s, n, l, {}},
      {"every_key_with_comments_and_blanks",
       "# my portal\n\nportal = http://127.0.0.1:8080/\n  search-host=https://s:9  \n"
       "notice = http://n/update.html   # the notice\nlines = http://play\n",
       "http://127.0.0.1:8080", "https://s:9", "http://n/update.html", "http://play", {}},
      {"crlf_and_byte_order_mark", "\xEF\xBB\xBFportal = http://p\r\nsearch-host = http://s\r\n", "http://p",
       "http://s", n, l, {}},
      {"hash_inside_an_address_stays", "notice = http://n/a.html#top\n", p, s, "http://n/a.html#top", l, {}},
      {"last_entry_of_a_key_counts", "portal = http://one\nportal = http://two\n", "http://two", s, n, l, {}},
      {"no_final_line_break", "lines = http://play", p, s, n, "http://play", {}},
      {"unknown_key_is_skipped_alone",
       "portal = http://p\ncolour = red\nsearch-host = http://s\n",
       "http://p", "http://s", n, l,
       {"f.conf:2: unknown setting 'colour'; ignored"}},
      {"non_http_values_are_skipped",
       "portal = ftp://p\nsearch-host = \nnotice = file:///etc/passwd\nlines = javascript:alert(1)\n",
       p, s, n, l,
       {"f.conf:1: portal: the address must start with http:// or https://; ignored",
        "f.conf:2: search-host: the address must start with http:// or https://; ignored",
        "f.conf:3: notice: the address must start with http:// or https://; ignored",
        "f.conf:4: lines: the address must start with http:// or https://; ignored"}},
      {"line_without_equals", "portal http://p\n# fine\nportal = http://q\n", "http://q", s, n, l,
       {"f.conf:1: not a 'key = value' line; ignored"}},
      {"keys_are_exact", "Portal = http://p\n--portal = http://p\n", p, s, n, l,
       {"f.conf:1: unknown setting 'Portal'; ignored", "f.conf:2: unknown setting '--portal'; ignored"}},
  };
}

TEST(SettingsFile, AppliesGoodEntriesAndNamesEachBadLine) {
  for (const TextCase& c : TextCases()) {
    Addresses a = Before();
    // The file name only labels the warnings, and the warnings are returned rather than printed,
    // so each case compares them whole.
    const std::vector<std::string> warnings = ApplySettingsText(c.text, "f.conf", a);
    EXPECT_EQ(warnings, c.warnings) << c.name;
    EXPECT_EQ(a.portalBase, c.portal) << c.name;
    EXPECT_EQ(a.searchHost, c.search) << c.name;
    EXPECT_EQ(a.notice, c.notice) << c.name;
    for (const Text& line : {a.lineDefault, a.line1, a.line2, a.line3}) EXPECT_EQ(line, c.lines) << c.name;
    EXPECT_EQ(a.line3Nested, "https://nested") << c.name;  // never from the file
  }
}

TEST(SettingsFile, SystemFilesFollowXdgConfigDirsMostImportantLast) {
  using Paths = std::vector<std::string>;
  // With XDG_CONFIG_DIRS unset or empty, only the /etc/xdg folder is read.
  EXPECT_EQ(SystemSettingsFilePaths(nullptr), Paths{"/etc/xdg/yingzhou/yingzhou.conf"});
  EXPECT_EQ(SystemSettingsFilePaths(""), Paths{"/etc/xdg/yingzhou/yingzhou.conf"});
  // Relative and empty entries are dropped, and the order is reversed. The last-named /b is
  // applied first, so /a, applied last, wins.
  EXPECT_EQ(SystemSettingsFilePaths("/a:relative::/b"),
            (Paths{"/b/yingzhou/yingzhou.conf", "/a/yingzhou/yingzhou.conf"}));
}

TEST(SettingsFile, ControlCharactersNeverReachAValueOrAWarningRaw) {
  Addresses a = Before();
  // The length 65 is given so that the NUL inside the portal value stays in the string instead of
  // ending it.
  const std::vector<std::string> warnings = ApplySettingsText(
      std::string("portal = http://p\0q\ncol\x1B[31mour = 1\nnotice = http://n/\x07\nproxy = \n", 65),
      "f\x1B.conf", a);
  // Control characters in values, in keys and in the file name itself appear as \xNN in warnings,
  // and the empty proxy line gives no warning.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "f\\x1B.conf:1: portal: the value holds a control character; ignored",
                          "f\\x1B.conf:2: unknown setting 'col\\x1B[31mour'; ignored",
                          "f\\x1B.conf:3: notice: the value holds a control character; ignored"}));
  EXPECT_EQ(a.portalBase, "http://default-portal");
  EXPECT_EQ(a.notice, "http://default-notice/n.html");
  // An empty proxy is accepted and kept as an empty text, unlike the address keys, which refuse an
  // empty value.
  EXPECT_EQ(a.proxy, "");  // an empty proxy: direct
}

// The sink holds the vector by reference, so the vector must outlive every call made through the
// returned function.
WarningSink Collect(std::vector<std::string>& warnings) {
  return [&warnings](const std::string& w) { warnings.push_back(w); };
}

// Bad lines past the cap are counted, not kept, and the good lines among
// them still count.
TEST(SettingsFile, AFileGivesAtMostAHundredWarningsThenHowManyMore) {
  struct Case {
    int badLines;
    std::size_t warnings;
    std::string last;
  };
  // With 100 bad lines all 100 are reported. From 101 on, the first 100 are kept and one line
  // counts the rest. For example, 32000 bad lines give 100 warnings plus "31900 more warnings left
  // out", 101 in all, and a single extra line is written as "1 more warning".
  for (const Case& c : {Case{100, 100, "f.conf:100: not a 'key = value' line; ignored"},
                        Case{101, 101, "f.conf: 1 more warning left out"},
                        Case{32000, 101, "f.conf: 31900 more warnings left out"}}) {
    std::string text;
    for (int i = 0; i < c.badLines; ++i) text += "x\n";
    // The good line after every bad one must still apply, so the cap limits what is reported, not
    // what is read.
    text += "portal = http://late\n";
    Addresses a = Before();
    const std::vector<std::string> warnings = ApplySettingsText(text, "f.conf", a);
    ASSERT_EQ(warnings.size(), c.warnings) << c.badLines;
    EXPECT_EQ(warnings.front(), "f.conf:1: not a 'key = value' line; ignored");
    EXPECT_EQ(warnings.back(), c.last);
    EXPECT_EQ(a.portalBase, "http://late") << c.badLines;
  }
}

class SettingsFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/yz-settings-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so tmpl then names the new folder. A failed ASSERT in
    // SetUp ends the test before it runs.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // remove_all deletes the folder and everything a test put in it, fifos and symlinks included.
  void TearDown() override { fs::remove_all(dir_); }
  // Missing parent folders are created first. The stream is a temporary, so the text is flushed
  // and the file closed before the path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(SettingsFileOnDisk, MissingFileIsNormal) {
  Addresses a = Before();
  // A missing file, a file in a missing folder and an empty path all give no warning, so having no
  // settings file is silent.
  EXPECT_TRUE(ApplySettingsFile((dir_ / "none.conf").string(), a).empty());
  EXPECT_TRUE(ApplySettingsFile((dir_ / "no-folder/none.conf").string(), a).empty());
  EXPECT_TRUE(ApplySettingsFile("", a).empty());
  EXPECT_EQ(a.portalBase, "http://default-portal");
}

TEST_F(SettingsFileOnDisk, WhatIsNoSettingsFileGivesOneLineAndChangesNothing) {
  const std::string folder = (dir_ / "folder.conf").string();
  fs::create_directories(folder);
  const std::string fifo = (dir_ / "fifo.conf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it would block the start
  // The file is 70 KiB and begins with a valid portal line. The check below that portal is
  // unchanged shows that such a file is refused whole.
  const std::string big = Write("big.conf", "portal = http://p\n" + std::string(70 * 1024, '#'));
  for (const std::string& path : {folder, fifo, big}) {
    Addresses a = Before();
    const std::vector<std::string> warnings = ApplySettingsFile(path, a);
    ASSERT_EQ(warnings.size(), 1u) << path;
    // The single warning begins with the path and ": ", naming the file rather than a line in it.
    EXPECT_EQ(warnings[0].rfind(path + ": ", 0), 0u) << warnings[0];
    EXPECT_EQ(a.portalBase, "http://default-portal") << path;
  }
}

// What cannot be read as a file gives one warning, never an exception or a hang.
TEST_F(SettingsFileOnDisk, FilesThatFailToReadGiveOneLine) {
  const std::string mem = (dir_ / "mem.conf").string();
  // Reading through this link fails with an input/output error, which the expected message names
  // along with the path.
  fs::create_symlink("/proc/self/mem", mem);
  const std::string fifo = (dir_ / "fifo.conf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool mustExist;
    std::string says;
  };
  // Only the missing file is marked mustExist, and so it is reported as unreadable instead of
  // skipped silently. The others warn either way.
  for (const Case& c : {Case{mem, false, ": cannot be read (Input/output error); ignored"},
                        Case{fifo, false, ": not a regular file; ignored"},
                        Case{(dir_ / "none.conf").string(), true, ": cannot be read (No such file or directory); ignored"},
                        Case{"/dev/null", false, ": not a regular file; ignored"}}) {
    Addresses a = Before();
    EXPECT_EQ(ApplySettingsFile(c.path, a, c.mustExist), std::vector<std::string>{c.path + c.says}) << c.path;
    EXPECT_EQ(a.portalBase, "http://default-portal") << c.path;
  }
}

TEST_F(SettingsFileOnDisk, UnreadableFileGivesOneLine) {
  // Root ignores file permissions, so the locked file would be read and the expectations would not
  // hold.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string path = Write("locked.conf", "portal = http://p\n");
  // perms::none clears every permission bit, so even the owner cannot open the file for reading.
  fs::permissions(path, fs::perms::none);
  Addresses a = Before();
  const std::vector<std::string> warnings = ApplySettingsFile(path, a);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("cannot be read"), std::string::npos) << warnings[0];
  EXPECT_EQ(a.portalBase, "http://default-portal");
}

// A flag beats the file, the file beats the compiled-in address.
TEST_F(SettingsFileOnDisk, FlagThenFileThenCompiledIn) {
  Write("yingzhou/yingzhou.conf", "portal = http://file-portal\nsearch-host = http://file-search\n");
  // XDG_CONFIG_HOME points at the test folder only while AddressesWithSettings runs. Afterwards it
  // is put back, or unset if it had no value, so later tests see the environment as before.
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  std::vector<std::string> warnings;
  Addresses a = AddressesWithSettings(Collect(warnings));
  old ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");

  EXPECT_TRUE(warnings.empty());
  std::string error;
  // The flag is applied over the file's portal. search-host comes only from the file, and notice
  // from neither, so it keeps the compiled-in value.
  ASSERT_TRUE(ApplyAddressOptions({{"portal", "http://flag-portal"}}, a, error)) << error;
  EXPECT_EQ(a.portalBase, "http://flag-portal");
  EXPECT_EQ(a.searchHost, "http://file-search");
  EXPECT_EQ(a.notice, DefaultAddresses().notice);
}

// The system's files beneath the user's, --config in place of the user's,
// a flag over both.
TEST_F(SettingsFileOnDisk, SystemThenUserOrConfigThenFlag) {
  // sys1 comes first in XDG_CONFIG_DIRS, so it counts over sys2. The user file sets only portal,
  // and other.conf, passed as the config path, sets only lines.
  Write("sys2/yingzhou/yingzhou.conf", "portal = http://sys2\nsearch-host = http://sys2\nnotice = http://sys2/n\n");
  Write("sys1/yingzhou/yingzhou.conf", "portal = http://sys1\nsearch-host = http://sys1\n");
  Write("home/yingzhou/yingzhou.conf", "portal = http://user\n");
  const std::string other = Write("other.conf", "lines = http://other\n");
  struct Variable {
    const char* name;
    std::string value;
  };
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const Variable& v : {Variable{"XDG_CONFIG_DIRS", (dir_ / "sys1").string() + ":" + (dir_ / "sys2").string()},
                            Variable{"XDG_CONFIG_HOME", (dir_ / "home").string()}}) {
    const char* old = std::getenv(v.name);
    saved.emplace_back(v.name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(v.name, v.value.c_str(), 1);
  }
  std::vector<std::string> warnings;
  const Addresses user = AddressesWithSettings(Collect(warnings));
  // Passing a path reads that file in place of the user's, still after the system files, as the
  // portal from sys1 shows.
  const Addresses config = AddressesWithSettings(Collect(warnings), other);
  for (const auto& [name, value] : saved) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());

  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(user.portalBase, "http://user");
  EXPECT_EQ(user.searchHost, "http://sys1");  // the first folder counts most
  // sys1 does not set notice, so the value from sys2 shows through.
  EXPECT_EQ(user.notice, "http://sys2/n");
  EXPECT_EQ(user.line1, DefaultAddresses().line1);
  EXPECT_EQ(config.portalBase, "http://sys1");  // the user's file is not read
  EXPECT_EQ(config.line1, "http://other");
}

// Sets variables for one test and puts back what was there.
class ScopedVariables {
 public:
  // Each variable's earlier value, or its absence, is saved before it is overwritten, so the
  // destructor can restore or unset it.
  explicit ScopedVariables(const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedVariables() {
    for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  // nullopt records that the variable was unset, which differs from being set to an empty text.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A folder named over and over, however spelled, is read once: a file of
// 32,000 bad lines gives its hundred warnings and the count of the rest once,
// at once. A file that cannot even be looked at is told apart by its path.
TEST_F(SettingsFileOnDisk, ARepeatedFolderIsReadOnce) {
  std::string bad;
  for (int i = 0; i < 32000; ++i) bad += "x\n";
  // One read of this file gives 101 warnings, so reading the folder more than once would show in
  // the count.
  Write("sys/yingzhou/yingzhou.conf", bad);
  const std::string sys = (dir_ / "sys").string();
  fs::create_directory_symlink(sys, dir_ / "link");
  const std::string loop = (dir_ / "loop").string();
  // The link to sys must be recognised as the same folder. The self-referring symlink makes every
  // path under it fail to open.
  fs::create_symlink(loop, loop);  // opening anything under it fails
  struct Case {
    std::vector<std::string> spellings;
    std::vector<std::string> warnings;  // the first and the last
    std::size_t count;
  };
  const std::string conf = "/yingzhou/yingzhou.conf";
  for (const Case& c : {
           Case{{sys, sys + "/", sys + "//", (dir_ / "." / "sys").string(), (dir_ / "link").string()},
                {sys + conf + ":1: not a 'key = value' line; ignored", sys + conf + ": 31900 more warnings left out"},
                101},
           Case{{loop, loop + "/", loop + "//."},
                {loop + conf + ": cannot be read (Too many levels of symbolic links); ignored"},
                1},
       }) {
    SCOPED_TRACE(c.spellings[0]);
    std::string dirs;
    // The 100 entries cycle through the spellings: sys, sys/, sys//, the path through ".", the
    // link, then sys again, and so on.
    for (int i = 0; i < 100; ++i) dirs += (i ? ":" : "") + c.spellings[i % c.spellings.size()];
    ScopedVariables variables({{"XDG_CONFIG_DIRS", dirs}, {"XDG_CONFIG_HOME", (dir_ / "home").string()}});
    std::vector<std::string> warnings;
    const auto start = std::chrono::steady_clock::now();
    AddressesWithSettings(Collect(warnings));
    // The two-second bound checks that the repeated entries are not each read in full.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // 101 warnings for the shared folder means one read. The loop's three spellings share one path
    // and give one warning.
    ASSERT_EQ(warnings.size(), c.count);
    EXPECT_EQ(warnings.front(), c.warnings.front());
    EXPECT_EQ(warnings.back(), c.warnings.back());
  }
}

// Read once, a repeated folder still counts where it counts most: at its
// first place in XDG_CONFIG_DIRS.
TEST_F(SettingsFileOnDisk, ARepeatedFolderKeepsItsMostImportantPlace) {
  Write("a/yingzhou/yingzhou.conf", "portal = http://a\n");
  Write("b/yingzhou/yingzhou.conf", "portal = http://b\nnotice = http://b/n\n");
  const std::string a = (dir_ / "a").string(), b = (dir_ / "b").string();
  // Folder a is named first and again last with a slash. Read once at its first place, it wins
  // portal over b, while notice, set only by b, still comes from b.
  ScopedVariables variables({{"XDG_CONFIG_DIRS", a + ":" + b + ":" + a + "/"},
                              {"XDG_CONFIG_HOME", (dir_ / "home").string()}});
  std::vector<std::string> warnings;
  const Addresses got = AddressesWithSettings(Collect(warnings));
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(got.portalBase, "http://a");
  EXPECT_EQ(got.notice, "http://b/n");
}

}  // namespace
}  // namespace yz
