#pragma once
// The audio configuration: categories with their volumes and audio items by id (Sounds/AudioConfig.json).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioCategory {
  std::string name;
  float volume = 1.0f;
};

struct AudioItem {
  std::string id;
  std::string category;
  std::string file;  // relative to the resources root, e.g. "Sounds/bgm/bgm_title.ogg"
  float volume = 1.0f;
  int maxInstances = 0;  // 0: no limit
  bool loop = false;
};

struct AudioConfig {
  std::vector<AudioCategory> categories;
  std::vector<AudioItem> items;
  // Seconds a new music track takes to replace the old one when the caller names no time.
  float musicCrossFade = 1.0f;

  const AudioItem* FindItem(std::string_view id) const;
  const AudioCategory* FindCategory(std::string_view name) const;

  // Parses the JSON text; `source` names the file in log lines. A broken document logs and gives nothing;
  // a broken item logs its index and is skipped, the rest loads.
  static std::optional<AudioConfig> Parse(std::string_view json, std::string_view source);
  static std::optional<AudioConfig> LoadFile(const std::string& path);
};

}  // namespace engine
