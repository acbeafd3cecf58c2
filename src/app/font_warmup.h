// Fontconfig's configuration read on a thread of its own while the program
// starts. Reading it (some thirty XML files and the font caches) is the
// largest single cost before the first paint, and nothing needs it until the
// window lays out its first text.
#pragma once

#include <thread>

namespace yz {

class FontConfigWarmup {
 public:
  FontConfigWarmup();   // starts reading
  ~FontConfigWarmup();  // Wait()
  FontConfigWarmup(const FontConfigWarmup&) = delete;
  FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

  // Returns once the configuration is read: from here on Qt finds it loaded.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace yz
