/*
 * Reads the chat-cell template folder into a map keyed by root object name and answers lookups by
 * enumeration value. Load() first gives the chat a callback, then refills the map; the chat's
 * requests come through that callback to GetChatCellView(). The map shares ownership of the
 * templates and lookups return plain pointers, so a pointer from before a reload must not be kept.
 */
#include "core/PrefabManager.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "chat/ChatHost.h"
#include "chat/cells/ChatCellView.h"
#include "chat/cells/eChatCellViewPrefab.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"

namespace cells = vask::UIExtension::ChatUIComponentExtension;

void PrefabManager::Load() {
  // The chat finds its cell templates here from now on.
  vask::chat::SetCellTemplateSource([](vask::ui::ChatUIComponent* chatView, int value) -> const engine::SceneTemplate* {
    // Looked up on each request instead of captured, so the callback holds no pointer to a manager
    // that may since be destroyed.
    PrefabManager* prefabs = PrefabManager::Ins();
    return prefabs ? prefabs->GetChatCellView(chatView, value, 0) : nullptr;
  });
  m_ChatCellViewDic.clear();
  const std::string folder = std::string(CHAT_CELL_VIEW_PREFAB_PATH);
  const std::filesystem::path directory = std::filesystem::path(engine::Resources::Root()) / folder;
  std::error_code error;
  std::vector<std::string> files;
  // With the error_code overload an unreadable folder gives an end iterator: the loop is skipped
  // and the error is logged below, with the map already empty.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path().filename().string());
  if (error) {
    engine::LogError(engine::Format("PrefabManager: {0} cannot be read ({1})", folder, error.message()));
    return;
  }
  // Directory order is unspecified. Sorting makes duplicates predictable: emplace keeps the
  // existing entry, so the file that sorts first wins.
  std::sort(files.begin(), files.end());

  for (const std::string& file : files) {
    const std::string resource = folder + file;
    const std::optional<std::string> text = engine::Resources::LoadText(resource);
    if (!text) continue;
    auto tmpl = engine::SceneTemplate::Parse(*text, resource);
    if (!tmpl) continue;
    // With exceptions off, malformed text yields a discarded value, which fails the is_object()
    // test below.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    const auto name = doc.is_object() ? doc.find("name") : doc.end();
    if (!doc.is_object() || name == doc.end() || !name->is_string() || name->get<std::string>().empty()) {
      engine::LogError(engine::Format("PrefabManager: {0} has no root object name", resource));
      continue;
    }
    if (!m_ChatCellViewDic.emplace(name->get<std::string>(), std::move(tmpl)).second)
      engine::LogError(engine::Format("PrefabManager: {0} repeats the template name {1}", resource,
                                      name->get<std::string>()));
  }
  engine::LogInfo(engine::Format("PrefabManager: {0} chat-cell templates", m_ChatCellViewDic.size()));
}

const engine::SceneTemplate* PrefabManager::GetChatCellView(vask::ui::ChatUIComponent*, int id, int position) const {
  // Only the sum counts: 3 + 2 selects the same template as 5 + 0.
  const std::string_view name = cells::ChatCellViewPrefabName(id + position);
  if (name.empty()) {
    engine::LogError(engine::Format("PrefabManager: no chat-cell template for {0} + {1}", id, position));
    return nullptr;
  }
  const auto found = m_ChatCellViewDic.find(name);
  if (found == m_ChatCellViewDic.end()) {
    engine::LogError(engine::Format("PrefabManager: the chat-cell template {0} is not loaded", name));
    return nullptr;
  }
  return found->second.get();
}

void PrefabManager::DeclareFields(engine::FieldTable<PrefabManager>&) {}
