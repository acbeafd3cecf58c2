/*
 * Sets environment variables that turn off the shader disk caches, keeping any value already set.
 */
#include "app/disk_caches.h"

#include <cstdlib>

namespace yz {

void KeepShaderCachesOffDisk() {
  constexpr int kKeepUsersValue = 0;
  ::setenv("QT_DISABLE_SHADER_DISK_CACHE", "1", kKeepUsersValue);
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", kKeepUsersValue);
  ::setenv("MESA_GLSL_CACHE_DISABLE", "true", kKeepUsersValue);  // the name before Mesa 22.3
}

}  // namespace yz
