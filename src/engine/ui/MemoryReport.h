#pragma once
// Where the process's resident memory goes, from /proc/self/smaps grouped by mapping, with the pictures'
// own count of what their textures and pixels hold: one log line, written when the title is ready.
#include <string>
#include <vector>

namespace engine {

struct MemoryShare {
  std::string what;  // "ours", "GL driver", "fonts", "libraries", "other files"
  double kilobytes = 0;
};

// Resident kilobytes of each kind of mapping in an smaps text: our heap, stacks and anonymous memory
// ("ours"); the GL driver's libraries (Mesa, LLVM, libGL/EGL); font files; other shared libraries; other
// files. Kinds with nothing resident are left out; the order is that of the list above.
std::vector<MemoryShare> GroupResidentMemory(const std::string& smaps);

// "Memory: RSS 70.1 MB: ours 38.2 (pictures: 41 textures 21.5, 3 decoded 2.1), GL driver 0.0, ..." for this
// process now; "" where /proc/self/smaps cannot be read.
std::string MemoryReportLine();

}  // namespace engine
