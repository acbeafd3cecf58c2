// The manual pages and the shell completions name exactly the options of
// the option table, each with its value.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/option_table.h"

namespace yz {
namespace {

std::string Read(const std::string& relative) {
  // PACKAGING_DIR must be defined when the test is built. A file that cannot be opened reads as an
  // empty text, which each test's ASSERT on emptiness stops at.
  std::ifstream in(std::string(PACKAGING_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text from the line `from` up to the next section heading.
std::string Section(const std::string& page, const std::string& from) {
  const std::size_t start = page.find(from);
  if (start == std::string::npos) return {};
  // The search for the next heading starts after `from`, so the section's own heading does not end
  // it. Without a later heading the rest of the page is returned, and without `from` the result is
  // empty.
  const std::size_t end = page.find("\n.SH ", start + from.size());
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every first group of `pattern` in `text`.
std::set<std::string> All(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

// "search-host" as troff writes it: "search\-host".
std::string Troff(std::string_view name) {
  std::string out;
  // Troff("ca-file") gives "ca\-file", the escaped spelling the manual pages use.
  for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

std::string Plain(std::string troff) {
  // Removing the backslash of each \- pair undoes Troff, so "search\-host" becomes "search-host".
  for (std::size_t at; (at = troff.find("\\-")) != std::string::npos;) troff.erase(at, 1);
  return troff;
}

std::set<std::string> TableNames() {
  std::set<std::string> names;
  // The set of table names is what the manual pages and all three completion scripts must each
  // match exactly.
  for (const OptionSpec& o : OptionTable()) names.insert(std::string(o.name));
  return names;
}

TEST(OptionDocs, ManualPagesListEveryOptionWithItsValue) {
  for (const char* page : {"man/yingzhou.1", "man/yingzhou-cli.1"}) {
    const std::string text = Read(page);
    ASSERT_FALSE(text.empty()) << page;
    const std::string synopsis = Section(text, ".SH SYNOPSIS"), options = Section(text, ".SH OPTIONS");
    std::set<std::string> described;
    // The pattern matches an OPTIONS line of the form .BI \-\-name followed by a quote and
    // captures the escaped name. Plain turns that back into the table's spelling.
    for (const std::string& name : All(options, R"(\n\.BI \\-\\-([a-z\\-]+) ")")) described.insert(Plain(name));
    EXPECT_EQ(described, TableNames()) << page << ": the options with a value";
    for (const OptionSpec& o : OptionTable()) {
      const std::string name = Troff(o.name), value = std::string(o.valueName);
      // Each option must appear in OPTIONS as .BI, its escaped name and its valueName in quotes.
      // In SYNOPSIS it must appear as .RB [ with its name, followed on the next line by .IR and
      // its value.
      EXPECT_NE(options.find(".BI \\-\\-" + name + " \" " + value + "\""), std::string::npos) << page << " " << o.name;
      EXPECT_NE(synopsis.find(".RB [ \\-\\-" + name + "\n.IR " + value + " ]"), std::string::npos)
          << page << " synopsis " << o.name;
    }
  }
}

TEST(OptionDocs, SettingsFileKeysAreTheTableOnes) {
  const std::string section = Section(Read("man/yingzhou.1"), ".SH SETTINGS FILE");
  // If "The keys are" is absent, start is npos, and searching on from npos finds nothing either,
  // so the ASSERT below stops the test.
  const std::size_t start = section.find("The keys are"), end = section.find("with values", start);
  ASSERT_NE(end, std::string::npos);
  const std::string keys = section.substr(start, end - start);
  std::set<std::string> named;
  // Each .B or .BR line in that span names one key; the optional R covers both.
  for (const std::string& key : All(keys, R"(\n\.BR? ([a-z\\-]+))")) named.insert(Plain(key));
  std::set<std::string> expected;
  for (const OptionSpec& o : OptionTable())
    if (o.inSettingsFile) expected.insert(std::string(o.name));
  EXPECT_EQ(named, expected);
}

TEST(OptionDocs, CompletionsTakeEveryOptionWithAValue) {
  const std::string bash = Read("completions/yingzhou-cli.bash");
  const std::string zsh = Read("completions/_yingzhou-cli");
  const std::string fish = Read("completions/yingzhou-cli.fish");
  ASSERT_FALSE(bash.empty() || zsh.empty() || fish.empty());

  // bash: the options whose next word is a value, and the words offered after "--".
  std::set<std::string> bashValued;
  // A bash case pattern of the form --a | --b) followed by value=1 marks options whose next word
  // is a value. The outer match captures the whole alternation and the inner one splits it into
  // names.
  for (const std::string& line : All(bash, R"(\n *(--[a-z-]+(?: \| --[a-z-]+)*)\) value=1)"))
    for (const std::string& name : All(" " + line, R"( --([a-z-]+))")) bashValued.insert(name);
  EXPECT_EQ(bashValued, TableNames()) << "bash";
  std::set<std::string> offered;
  // The words of each compgen -W "..." starting with -- are the offered completions. The appended
  // space lets the last name end in the space the inner pattern needs.
  for (const std::string& words : All(bash, R"re(compgen -W "(--[^"]*)")re"))
    for (const std::string& name : All(words + " ", R"(--([a-z-]+) )")) offered.insert(name);
  // zsh: '--name=[...]'; fish: -l name with -x or -r.
  const std::set<std::string> zshValued = All(zsh, R"('--([a-z-]+)=\[)");
  // In fish, -x or -r after -l name marks an option that takes a value.
  const std::set<std::string> fishValued = All(fish, R"(\ncomplete -c yingzhou-cli -l ([a-z-]+) -[xr])");
  EXPECT_EQ(zshValued, TableNames()) << "zsh";
  EXPECT_EQ(fishValued, TableNames()) << "fish";
  std::set<std::string> fishSkipped;
  // In fish, a case line followed by set skip 1 lists the options whose value must not be read as
  // a command word.
  for (const std::string& line : All(fish, R"(\n *case (--[a-z -]+)\n *set skip 1)"))
    for (const std::string& name : All(line + " ", R"(--([a-z-]+) )")) fishSkipped.insert(name);
  EXPECT_EQ(fishSkipped, TableNames()) << "fish: values skipped as command words";
  for (const std::string& name : TableNames()) EXPECT_TRUE(offered.count(name)) << "bash offers --" << name;
}

}  // namespace
}  // namespace yz
