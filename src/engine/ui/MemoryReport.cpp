#include "engine/ui/MemoryReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "engine/ui/SpriteAtlas.h"

namespace engine {

namespace {

const char* const kKinds[] = {"ours", "GL driver", "fonts", "libraries", "other files"};

constexpr auto IsBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };

// The text after its leading blanks; the text after its leading word.
std::string_view SkipBlanks(std::string_view text) {
  return text.substr(static_cast<size_t>(std::find_if_not(text.begin(), text.end(), IsBlank) - text.begin()));
}
std::string_view SkipWord(std::string_view text) {
  return text.substr(static_cast<size_t>(std::find_if(text.begin(), text.end(), IsBlank) - text.begin()));
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

int KindOf(std::string_view path) {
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

// Read once at the title: a view-based pass over the text, without a stream per line (the text has some
// 25 lines per mapping and the game a few hundred mappings).
std::vector<MemoryShare> GroupResidentMemory(const std::string& smaps) {
  double kb[5] = {0, 0, 0, 0, 0};
  int kind = 0;
  std::string_view rest = smaps;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.starts_with("Rss:")) {
      const std::string_view number = SkipBlanks(line.substr(4));
      double value = 0;
      if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc()) kb[kind] += value;
      continue;
    }
    // A mapping's header starts with its address range ("7f..-7f.. r-xp ..."); its fields follow, each
    // starting with a capital, so only a line starting with a lowercase hex digit needs a closer look.
    if (line.empty() || !IsHexDigit(line[0])) continue;
    const size_t space = line.find(' ');
    const size_t dash = line.substr(0, space).find('-');
    if (dash != std::string_view::npos && space != std::string_view::npos && dash > 0 &&
        std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(dash), IsHexDigit)) {
      // Range, permissions, offset, device and inode, then the path (spaces and all) or nothing.
      std::string_view fields = line;
      for (int field = 0; field < 5; ++field) fields = SkipWord(SkipBlanks(fields));
      kind = KindOf(SkipBlanks(fields));
    }
  }
  std::vector<MemoryShare> shares;
  for (int i = 0; i < 5; ++i)
    if (kb[i] > 0) shares.push_back({kKinds[i], kb[i]});
  return shares;
}

std::string MemoryReportLine() {
  std::string text;
  const int fd = ::open("/proc/self/smaps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  std::vector<MemoryShare> shares = GroupResidentMemory(text);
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
