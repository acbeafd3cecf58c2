#include "core/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/address_options.h"
#include "core/default_addresses.h"

namespace yz {
namespace {

// A settings file is a few lines; anything larger is not one.
constexpr off_t kMaxFileBytes = 64 * 1024;

std::string_view Trimmed(std::string_view s) {
  const char* blanks = " \t\r\f\v";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The line without its comment: from a '#' that starts the line or follows a
// blank (a '#' inside an address, as in a fragment, stays).
std::string_view WithoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  }
  return line;
}

std::string Where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

}  // namespace

std::string SettingsFilePath(const char* xdgConfigHome, const char* home) {
  std::string folder;
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    folder = xdgConfigHome;
  } else if (home && home[0] != '\0') {
    folder = std::string(home) + "/.config";
  } else {
    return {};
  }
  return folder + "/yingzhou/yingzhou.conf";
}

std::vector<std::string> ApplySettingsText(std::string_view text, const std::string& path, Addresses& addresses) {
  std::vector<std::string> warnings;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const std::string_view line = Trimmed(WithoutComment(raw));
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      warnings.push_back(Where(path, number) + "not a 'key = value' line; ignored");
      continue;
    }
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string value(Trimmed(line.substr(equals + 1)));
    std::string error;
    if (!ApplyAddress(key, value, addresses, error)) warnings.push_back(Where(path, number) + error + "; ignored");
  }
  return warnings;
}

std::vector<std::string> ApplySettingsFile(const std::string& path, Addresses& addresses) {
  if (path.empty()) return {};
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};  // no settings: the usual case
    return {path + ": cannot be read (" + std::strerror(errno) + "); ignored"};
  }
  // Not opened unless regular: a FIFO would block the start, a device never end.
  if (!S_ISREG(info.st_mode)) return {path + ": not a regular file; ignored"};
  if (info.st_size > kMaxFileBytes) return {path + ": larger than 64 KiB, not a settings file; ignored"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {path + ": cannot be read (" + std::strerror(errno) + "); ignored"};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {path + ": cannot be read; ignored"};
  return ApplySettingsText(text, path, addresses);
}

Addresses AddressesWithSettings(std::vector<std::string>& warnings) {
  Addresses addresses = DefaultAddresses();
  const std::string path = SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  for (std::string& w : ApplySettingsFile(path, addresses)) warnings.push_back(std::move(w));
  return addresses;
}

}  // namespace yz
