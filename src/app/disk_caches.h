// The program keeps nothing on disk; the graphics stack under Qt would
// otherwise keep compiled shaders under the user's cache folder.
#pragma once

namespace yz {

// Turns off Qt's and Mesa's on-disk shader caches for this process (and the
// processes it starts), unless the user set the variables. Call it before
// the QApplication exists: the libraries read them once.
void KeepShaderCachesOffDisk();

}  // namespace yz
