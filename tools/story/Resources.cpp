/*
 * Builds an index of a resources folder that the lint checks can search by name, without decoding
 * any picture or sound. Load walks the atlas and image folders, the audio configuration, the clips
 * and the fade presets in turn, filling one Resources value. Only a missing root yields nothing; a
 * bad audio or clip file is noted in problems and loading goes on. Sprites and clips are known by
 * file name without folder or extension, which is the form SpriteName reduces a path to when that
 * path has no extension.
 */
#include "Resources.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "config/GameReads.h"
#include "engine/base/SafePath.h"
#include "engine/base/LimitedRead.h"

namespace fs = std::filesystem;

namespace story {
namespace {

// An unreadable file and malformed JSON both come back as nothing. The false argument turns parse
// exceptions off, so a failure shows as a discarded value.
std::optional<nlohmann::json> ReadJson(const fs::path& path) {
  std::string error;
  auto text = engine::ReadLimitedText(path.string(), engine::kMaxTextFileBytes, error);
  if (!text) return std::nullopt;
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

// Looks only at files directly in the folder and passes "hero" for hero.png. The extension must
// match ".png" exactly, and a missing folder gives no calls.
template <class F>
void ForEachSprite(const fs::path& folder, F&& f) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".png") f(e.path().stem().string());
  }
}

}  // namespace

bool GameLoadsAtlas(const std::string& name) {
  namespace reads = vask::global::GameReads;
  if (name == reads::TitleAtlas) return true;
  for (std::string_view atlas : reads::StoryAtlases)
    if (name == atlas) return true;
  return false;
}

// "ui/icons/heart" gives "heart", and a path without a slash comes back whole. An extension would
// stay in the name.
std::string SpriteName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Resources::HasFile(const std::string& relative) const {
  // Must come before the join below, where an absolute name would replace the root.
  if (!engine::IsConfinedName(relative)) return false;  // the game refuses such names as well
  std::error_code ec;
  return fs::is_regular_file(fs::path(root) / relative, ec);
}

std::optional<Resources> Resources::Load(const std::string& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return std::nullopt;
  Resources r;
  r.root = root;
  // Sprites live in the atlas folders and, as loose pictures, in Images/.
  if (fs::is_directory(fs::path(root) / "Atlas", ec)) {
    for (const auto& atlas : fs::directory_iterator(fs::path(root) / "Atlas", ec)) {
      if (!atlas.is_directory()) continue;
      const std::string name = atlas.path().filename().string();
      bool loaded = false;
      loaded = GameLoadsAtlas(name);
      ForEachSprite(atlas.path(), [&](const std::string& sprite) {
        // A sprite may be in both collections when a loaded and an unloaded atlas carry it, so
        // sprites decides whether the game finds it.
        if (loaded) r.sprites.insert(sprite);
        else r.unloadedSprites.emplace(sprite, name);
      });
    }
  }
  ForEachSprite(fs::path(root) / "Images", [&](const std::string& sprite) { r.sprites.insert(sprite); });

  fs::path audio = fs::path(root) / "Sounds" / "AudioConfig.json";
  if (auto doc = ReadJson(audio); doc && doc->is_object() && doc->contains("items") && (*doc)["items"].is_array()) {
    for (const auto& item : (*doc)["items"]) {
      if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
      std::string id = item["id"].get<std::string>();
      r.audioIds.insert(id);
      // An id without a file is still a known id; it merely has no file to check. When an id is
      // repeated, the last file given wins.
      if (item.contains("file") && item["file"].is_string()) r.audioFiles[id] = item["file"].get<std::string>();
    }
  } else {
    r.problems.push_back(audio.string() + ": missing or not an audio configuration");
  }

  fs::path anims = fs::path(root) / "Animations";
  if (fs::is_directory(anims, ec)) {
    for (const auto& e : fs::directory_iterator(anims, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      auto doc = ReadJson(e.path());
      if (!doc || !doc->is_object()) {
        r.problems.push_back(e.path().string() + ": not an animation clip");
        // A clip that cannot be read is left out of clips, so its name is unknown to later lookups
        // as well.
        continue;
      }
      ClipInfo clip;
      if (doc->contains("frames") && (*doc)["frames"].is_array()) {
        for (const auto& f : (*doc)["frames"]) {
          if (f.is_string()) clip.frames.push_back(f.get<std::string>());
        }
      }
      if (doc->contains("events") && (*doc)["events"].is_array()) {
        for (const auto& ev : (*doc)["events"]) {
          // Only events that play an effect sound and name it as a string are kept; other events
          // are passed over without a problem.
          if (ev.is_object() && ev.contains("function") && ev["function"] == "PlayEffectSound" &&
              ev.contains("string") && ev["string"].is_string()) {
            clip.soundEvents.push_back(ev["string"].get<std::string>());
          }
        }
      }
      r.clips[e.path().stem().string()] = std::move(clip);
    }
  }

  fs::path fades = fs::path(root) / "Transition Data";
  if (fs::is_directory(fades, ec)) {
    for (const auto& e : fs::directory_iterator(fades, ec)) {
      std::string stem = e.path().stem().string();
      // Only names made of digits are presets: 12.json gives 12, while fade.json is ignored.
      if (e.path().extension() == ".json" && !stem.empty() && stem.find_first_not_of("0123456789") == std::string::npos) {
        r.fadePresets.insert(std::stoi(stem));
      }
    }
  }
  return r;
}

}  // namespace story
