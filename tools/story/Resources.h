#pragma once
// What a built Resources folder carries, as far as the story can name it: sprites, audio ids, animation
// clips and fade presets.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace story {

struct ClipInfo {
  std::vector<std::string> frames;        // resource paths
  std::vector<std::string> soundEvents;   // audio ids the clip's events play
};

struct Resources {
  std::string root;
  std::set<std::string> sprites;          // sprite names (the file name without ".png")
  std::set<std::string> audioIds;
  std::map<std::string, std::string> audioFiles;  // audio id -> file, relative to the root
  std::map<std::string, ClipInfo> clips;  // clip name -> clip
  std::set<int> fadePresets;
  std::vector<std::string> problems;      // unreadable configuration files

  // Reads the folder; nothing when it does not exist.
  static std::optional<Resources> Load(const std::string& root);
  bool HasFile(const std::string& relative) const;
};

// The sprite name the game looks up for a resource path: the part after the last "/".
std::string SpriteName(const std::string& path);

}  // namespace story
