#include "core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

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

std::string Where(const std::string& path, int line) {
  return Printable(path) + ":" + std::to_string(line) + ": ";
}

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
  // Past the cap a warning is only counted: a file of bad lines says so
  // without flooding the terminal.
  int leftOut = 0;
  auto warn = [&](std::string&& w) {
    if (warnings.size() < static_cast<std::size_t>(kMaxWarningsPerFile)) {
      warnings.push_back(std::move(w));
    } else {
      ++leftOut;
    }
  };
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
      warn(Where(path, number) + "not a 'key = value' line; ignored");
      continue;
    }
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string value(Trimmed(line.substr(equals + 1)));
    std::string error;
    if (!ApplyAddress(key, value, addresses, error)) warn(Where(path, number) + error + "; ignored");
  }
  if (leftOut > 0) {
    warnings.push_back(Printable(path) + ": " + std::to_string(leftOut) + " more warning" + (leftOut == 1 ? "" : "s") +
                       " left out");
  }
  return warnings;
}

std::vector<std::string> SystemSettingsFilePaths(const char* xdgConfigDirs) {
  const std::string dirs = xdgConfigDirs && xdgConfigDirs[0] != '\0' ? xdgConfigDirs : "/etc/xdg";
  std::vector<std::string> paths;
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    // The first folder is the most important: it is read last.
    if (!dir.empty() && dir[0] == '/') paths.insert(paths.begin(), dir + "/yingzhou/yingzhou.conf");
  }
  return paths;
}

std::vector<std::string> ApplySettingsFile(const std::string& path, Addresses& addresses, bool mustExist) {
  if (path.empty()) return {};
  const std::string shown = Printable(path);
  auto problem = [&](const std::string& what) { return std::vector<std::string>{shown + ": " + what + "; ignored"}; };
  auto failure = [&](int error) { return problem(std::string("cannot be read (") + std::strerror(error) + ")"); };
  // Without blocking: a FIFO put in its place must not hold up the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (!mustExist && (errno == ENOENT || errno == ENOTDIR)) return {};  // no settings: the usual case
    return failure(errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failure(errno);
  // Only a regular file: a FIFO or a device might never end.
  if (!S_ISREG(info.st_mode)) return problem("not a regular file");
  if (info.st_size > kMaxFileBytes) return problem("larger than 64 KiB, not a settings file");
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(errno);
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The size can change between the check and the read (a file being written).
    if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) return problem("larger than 64 KiB, not a settings file");
  }
  return ApplySettingsText(text, path, addresses);
}

namespace {

// What tells one file from another: its device and inode, or, when it cannot
// be looked at (missing), its path with doubled slashes and "." folded.
std::string FileIdentity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    return "inode " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
  }
  return "path " + std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

Addresses AddressesWithSettings(const WarningSink& warn, const std::string& configFile) {
  struct Source {
    std::string path;
    bool mustExist;
    std::string identity;
  };
  // In reading order, the least important first.
  std::vector<Source> sources;
  for (std::string& path : SystemSettingsFilePaths(std::getenv("XDG_CONFIG_DIRS")))
    sources.push_back({std::move(path), false, {}});
  if (!configFile.empty()) {
    sources.push_back({configFile, true, {}});
  } else if (std::string user = SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); !user.empty()) {
    sources.push_back({std::move(user), false, {}});
  }
  // A file named twice is read at its last place only: reading it there again
  // would set over everything it set before, so the earlier reads change
  // nothing but repeat their warnings.
  std::map<std::string, std::size_t> lastPlace;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    sources[i].identity = FileIdentity(sources[i].path);
    lastPlace[sources[i].identity] = i;
  }
  Addresses addresses = DefaultAddresses();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (lastPlace[sources[i].identity] != i) continue;
    for (const std::string& w : ApplySettingsFile(sources[i].path, addresses, sources[i].mustExist)) warn(w);
  }
  return addresses;
}

}  // namespace yz
