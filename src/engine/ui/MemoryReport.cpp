#include "engine/ui/MemoryReport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/ui/SpriteAtlas.h"

namespace engine {

namespace {

const char* const kKinds[] = {"ours", "GL driver", "fonts", "libraries", "other files"};

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

int KindOf(const std::string& path) {
  if (path.empty() || path[0] == '[') return 0;  // anonymous, [heap], [stack], [anon:...]
  if (Has(path, "libLLVM") || Has(path, "/dri/") || Has(path, "libGL") || Has(path, "libEGL") ||
      Has(path, "libgallium") || Has(path, "libglapi") || Has(path, "mesa") || Has(path, "libvulkan"))
    return 1;
  if (Has(path, ".ttf") || Has(path, ".ttc") || Has(path, ".otf") || Has(path, "fontconfig")) return 2;
  if (Has(path, ".so")) return 3;
  return 4;
}

std::string Megabytes(double kilobytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", kilobytes / 1024.0);
  return text;
}

}  // namespace

std::vector<MemoryShare> GroupResidentMemory(const std::string& smaps) {
  double kb[5] = {0, 0, 0, 0, 0};
  int kind = 0;
  std::istringstream in(smaps);
  std::string line;
  while (std::getline(in, line)) {
    // A mapping's header starts with its address range ("7f..-7f.. r-xp ..."); its fields follow.
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    if (dash != std::string::npos && space != std::string::npos && dash < space && dash > 0 &&
        line.find_first_not_of("0123456789abcdef") == dash) {
      std::istringstream header(line);
      std::string range, perms, offset, device, inode, path;
      header >> range >> perms >> offset >> device >> inode;
      std::getline(header >> std::ws, path);
      kind = KindOf(path);
    } else if (line.rfind("Rss:", 0) == 0) {
      double value = 0;
      if (std::sscanf(line.c_str() + 4, "%lf", &value) == 1) kb[kind] += value;
    }
  }
  std::vector<MemoryShare> shares;
  for (int i = 0; i < 5; ++i)
    if (kb[i] > 0) shares.push_back({kKinds[i], kb[i]});
  return shares;
}

std::string MemoryReportLine() {
  std::ifstream file("/proc/self/smaps");
  if (!file) return "";
  std::stringstream text;
  text << file.rdbuf();
  std::vector<MemoryShare> shares = GroupResidentMemory(text.str());
  double total = 0;
  for (const MemoryShare& s : shares) total += s.kilobytes;
  const SpriteLibrary::Memory pictures = SpriteLibrary::Get().HeldMemory();
  std::string line = "Memory: RSS " + Megabytes(total) + " MB:";
  for (size_t i = 0; i < shares.size(); ++i) {
    line += (i ? ", " : " ") + shares[i].what + " " + Megabytes(shares[i].kilobytes);
    if (shares[i].what == "ours")
      line += " (pictures: " + std::to_string(pictures.textures) + " textures " +
              Megabytes(pictures.textureBytes / 1024.0) + ", " + std::to_string(pictures.decoded) + " decoded " +
              Megabytes(pictures.pixelBytes / 1024.0) + ")";
  }
  return line;
}

}  // namespace engine
