/*
 * Assembles the --help text from the program's own tables: option lines from Options(), usage
 * lines from each Command through UsageOf, then fixed prose on arguments, output escaping and exit
 * statuses. VersionText gives the build's version on one line.
 */
#include "help_text.h"

#include "build_info.h"
#include "commands.h"
#include "options.h"

namespace yz::cli {

namespace {

// Each option becomes one line: two spaces, the name, and the value name when it takes one, padded
// so that every help text starts in the same column.
std::string OptionLines() {
  std::string lines;
  for (const OptionInfo& o : Options()) {
    // For the flag --json the left part is "  --json", 8 characters; an option with value name
    // BASE gets its name, a space, and BASE.
    std::string left = "  " + o.name + (o.value.empty() ? "" : " " + std::string(o.value));
    // Padding to 22 puts the help of "  --json" after 14 spaces, the same column as the fixed "
    // --" line below, which is padded by hand.
    if (left.size() < 22) left.resize(22, ' ');
    lines += left + std::string(o.help) + "\n";
  }
  return lines;
}

}  // namespace

std::string HelpText() {
  std::string usages;
  // Usage lines follow the order of Commands(), one per command; the descriptions under them are
  // fixed text and must be kept in step by hand when a command is added.
  for (const Command& c : Commands()) usages += "  " + UsageOf(c) + "\n";
  // The exit-status paragraph restates ExitStatus and the check-portal rules; nothing here reads
  // them, so a change there needs a change here too.
  return "Usage: yingzhou-cli [OPTION]... COMMAND ARG...\n"
         "\n"
         "Drives the handlers and workers of 影舟 against a portal without a window and\n"
         "prints what the lists or labels then hold.\n"
         "\n"
         "Options (anywhere before --, as --name VALUE or --name=VALUE):\n" +
         OptionLines() +
         "  --                  ends the options: a TITLE may then start with '-'\n"
         "Without an address option the settings file's address is used\n"
         "($XDG_CONFIG_HOME/yingzhou/yingzhou.conf), else the compiled-in one.\n"
         "\n"
         "Commands:\n" +
         usages +
         "\n"
         "  catalogue           the 30 rows of the hot-TV, newest-movies or hot-variety list\n"
         "  search              the rows of the search results, series and shows first, then movies\n"
         "  details             two lines: the cast, host or director label, then the synopsis label\n"
         "                      (CATEGORY is a search result's code: 1 movie, 2 series, 3 show, 4 series)\n"
         "  sites               the source sites of a series\n"
         "  episodes            the episodes of a series on one site (SITE_NAME as listed by sites);\n"
         "                      DETAIL is an address for search2/search4 and a path for tv\n"
         "  sources             the sources of a movie\n"
         "  issues              the issues of a variety show\n"
         "  play                the play address of PAGE_ADDRESS on LINE (默认, 线路1, 线路2, 线路3)\n"
         "  check-update        up-to-date, new VERSION, or failed\n"
         "  check-portal        walks the portal with every reader in a fixed order (the lists, a\n"
         "                      search for TITLE, default the first hot-TV title, the first result\n"
         "                      of each category, the update notice) and prints a line per reader\n"
         "                      as it finishes: READER, ok/empty/failed/not reached, the rows\n"
         "                      found, the address asked; stderr says what missed\n"
         "A DETAIL_PATH is relative to the portal; a DETAIL_ADDRESS is whole, as a search result holds it.\n"
         "\n"
         "Output: UTF-8, one line per row, every column of the list (column 0 first)\n"
         "separated by a TAB. Inside a cell a backslash is written \\\\, a tab \\t, a CR \\r\n"
         "and a LF \\n; any other control character as \\xHH (C1 controls \\u00HH), HH\n"
         "its code in hex. With --json, one JSON object per line with named fields.\n"
         "A text the window would show in a message box goes to stderr as a line\n"
         "\"message: TEXT\".\n"
         "\n"
         "Exit status:\n"
         "  0  the command found what it looks for: a row with a filled cell, a filled\n"
         "     detail label, the play address, an answer of the update notice;\n"
         "     check-portal: every reader ok\n"
         "  1  the portal answered with nothing to show, or with a message;\n"
         "     check-portal: a reader came out empty or was not reached\n"
         "  2  usage error\n"
         "  3  a request the command needed got no answer (no connection, time-out,\n"
         "     size cap, refused address); an HTTP error page is an answer. Each such\n"
         "     request gives a line on stderr with its address and what failed; a page\n"
         "     that never came fills no rows, one whose body broke off part way the\n"
         "     rows found in the part that came\n"
         "  4  standard output could not be written\n";
}

// Ends in a newline like HelpText, so Run can write either straight to standard output.
std::string VersionText() { return std::string("yingzhou-cli ") + build::kVersion + "\n"; }

}  // namespace yz::cli
