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
  std::set<std::string> sprites;          // sprites the game finds: in the atlases it loads, or loose in Images/
  std::map<std::string, std::string> unloadedSprites;  // sprite -> the atlas folder the game never loads
  std::set<std::string> audioIds;
  std::map<std::string, std::string> audioFiles;  // audio id -> file, relative to the root
  std::map<std::string, ClipInfo> clips;  // clip name -> clip
  std::set<int> fadePresets;
  std::vector<std::string> problems;      // unreadable configuration files

  // Reads the folder; nothing when it does not exist.
  static std::optional<Resources> Load(const std::string& root);
  // True for a regular file inside the folder; a name that reaches outside it (.., absolute) is never there.
  bool HasFile(const std::string& relative) const;
};

// Whether the game loads the atlas of that folder name: the sprite-atlas manager's story atlases and the
// title interface's (config/GameReads.h).
bool GameLoadsAtlas(const std::string& name);

// The sprite name the game looks up for a resource path: the part after the last "/".
std::string SpriteName(const std::string& path);

}  // namespace story
