#pragma once
// Where the process's memory goes, as the hosts report it (headless --memory, desktop
// --report-start): resident memory by kind (the GL driver's libraries, other libraries,
// the heap, other anonymous memory), the heap in use, the textures by name and size,
// pixels kept on the CPU side, the bitmap fonts, and what the application keeps
// (AppFactory.h). Linux only (/proc and glibc's allocator figures).
#include <string>

namespace hosts {

std::string describeMemory();

}  // namespace hosts
