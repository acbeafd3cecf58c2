// The files the sample portal serves, read once and kept in memory.
//
// A text file is kept with its {{BASE}} tokens already replaced, once per
// base it was asked with. A file changed on disk (size or time) is read
// again. At most the cap is kept (kCapBytes unless told); a file that does
// not fit is read for each request.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace yz {

class ServedFiles {
 public:
  static constexpr std::size_t kCapBytes = std::size_t{64} << 20;
  explicit ServedFiles(std::size_t capBytes = kCapBytes) : capBytes_(capBytes) {}

  // The body to serve for `file`: for a text file (`base` not empty) with
  // every {{BASE}} replaced by `base`. Safe from any thread.
  std::shared_ptr<const std::string> Body(const std::filesystem::path& file, const std::string& base);

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    std::shared_ptr<const std::string> body;
  };
  const std::size_t capBytes_;
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Entry> entries_;
  std::size_t keptBytes_ = 0;
};

}  // namespace yz
