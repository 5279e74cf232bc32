// The game's components become known to the scene loader in one explicit step at start-up, and that step
// covers every component type the shipped scenes and templates name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AppMain.h"
#include "engine/ui/ComponentRegistry.h"

namespace {

// The types the engine registers by itself: the registry starts with these and nothing else.
const std::set<std::string> kEngineTypes = {"Animator", "Button",     "CanvasGroup", "Dropdown", "Image",
                                            "ListView", "ListViewCell", "Mask",      "SafeAreaFitter",
                                            "ScrollRect", "Slider",   "Text"};

void CollectTypes(const nlohmann::json& node, std::set<std::string>& types) {
  if (node.is_object()) {
    if (auto components = node.find("components"); components != node.end() && components->is_array())
      for (const auto& component : *components)
        if (component.is_object() && component.contains("type") && component["type"].is_string())
          types.insert(component["type"].get<std::string>());
    for (const auto& [key, value] : node.items()) CollectTypes(value, types);
  } else if (node.is_array()) {
    for (const auto& value : node) CollectTypes(value, types);
  }
}

// Every component type named by a scene or template under the built resources, except the advert card's:
// the advert SDK stand-in registers its own card when it opens one, as a vendor's SDK owns its views.
std::set<std::string> TypesTheResourcesName() {
  std::set<std::string> types;
  const std::filesystem::path root = std::filesystem::path(TL_BUILD_DIR) / "Resources";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    if (entry.path().filename() == "HouseAdvertCard.json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(file.is_discarded()) << entry.path();
    CollectTypes(file, types);
  }
  return types;
}

TEST(RegistrationTest, NothingButTheEngineIsRegisteredBeforeTheGameRegistersItsComponents) {
  const std::vector<std::string> names = engine::ComponentRegistry::Get().Names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), kEngineTypes)
      << "a component registered itself while the program loaded";
}

TEST(RegistrationTest, TheGamesRegistrationKnowsEveryTypeTheScenesAndTemplatesName) {
  core::RegisterComponents();
  const std::set<std::string> named = TypesTheResourcesName();
  ASSERT_GT(named.size(), kEngineTypes.size());
  std::vector<std::string> unknown;
  for (const std::string& type : named)
    if (!engine::ComponentRegistry::Get().Find(type)) unknown.push_back(type);
  EXPECT_TRUE(unknown.empty()) << "not registered: " << ::testing::PrintToString(unknown);
  // Registering again changes nothing.
  const std::vector<std::string> before = engine::ComponentRegistry::Get().Names();
  core::RegisterComponents();
  EXPECT_EQ(engine::ComponentRegistry::Get().Names(), before);
}

}  // namespace
