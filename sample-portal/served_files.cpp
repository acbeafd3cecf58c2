/*
 * Builds the bytes the sample portal sends for a file and keeps them in one map, keyed by file
 * path and base, under one mutex. Body reuses a kept body while the file's size and write time
 * match. Otherwise it reads the file again, replaces {{BASE}} when a base is given, and keeps the
 * result only while the total kept stays within the cap.
 */
#include "served_files.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace yz {
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every `from` in `s` replaced by `to` in one pass: a long page with many
// tokens is not shifted once per token.
std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to) {
  std::string out;
  out.reserve(s.size());
  std::size_t done = 0;
  // Example: s = "a{{BASE}}b", to = "X". The match at 1 appends "a" then "X" and sets done to 9.
  // No further match, so the tail "b" gives "aXb".
  for (std::size_t pos; (pos = s.find(from, done)) != std::string::npos; done = pos + from.size()) {
    out.append(s, done, pos - done);
    out += to;
  }
  out.append(s, done, std::string::npos);
  return out;
}

}  // namespace

std::shared_ptr<const std::string> ServedFiles::Body(const fs::path& file, const std::string& base) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  const auto written = fs::last_write_time(file, ec);
  auto key = std::make_pair(file.string(), base);
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    // A kept body is reused only when both stat calls succeeded and size and write time are
    // unchanged; anything else reads the file again.
    if (it != entries_.end() && !ec && it->second.size == size && it->second.written == written)
      return it->second.body;
  }
  std::string text = ReadFile(file);
  auto body = std::make_shared<const std::string>(base.empty() ? std::move(text)
                                                                : ReplaceAll(text, "{{BASE}}", base));
  // When the file could not be stat'ed, the body is served but never kept, since there is nothing
  // to compare later.
  if (ec) return body;
  std::lock_guard lock(mutex_);
  auto& entry = entries_[key];
  // The old body's bytes leave the total first, so a replaced entry is measured against the cap
  // without counting its stale copy; one that no longer fits is dropped from the map.
  keptBytes_ -= entry.body ? entry.body->size() : 0;
  entry = {};
  if (keptBytes_ + body->size() <= capBytes_) {
    entry = {size, written, body};
    keptBytes_ += body->size();
  } else {
    entries_.erase(key);
  }
  return body;
}

}  // namespace yz
