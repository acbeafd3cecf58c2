#include "app/font_warmup.h"

#include <fontconfig/fontconfig.h>

namespace yz {

// FcInit is safe beside other threads; Qt's own call later finds the
// configuration in place and returns at once.
FontConfigWarmup::FontConfigWarmup() : thread_([] { FcInit(); }) {}

FontConfigWarmup::~FontConfigWarmup() { Wait(); }

void FontConfigWarmup::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace yz
