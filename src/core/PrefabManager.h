#pragma once
// The store of chat-cell templates: every template file in "Prefabs/ChatCellPrefabs/", kept under its root
// object's name (the names of eChatCellViewPrefab).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/MonoSingleton.h"

namespace engine {
class SceneTemplate;
template <class T>
class FieldTable;
}  // namespace engine
namespace vask::ui {
class ChatUIComponent;
}

class PrefabManager : public MonoSingleton<PrefabManager> {
 public:
  static constexpr std::string_view CHAT_CELL_VIEW_PREFAB_PATH = "Prefabs/ChatCellPrefabs/";

  // Template name -> template.
  std::map<std::string, std::shared_ptr<const engine::SceneTemplate>, std::less<>> m_ChatCellViewDic;

  // Reads every template of the folder (again: what was there before is replaced). A file that is not a
  // template, or whose root has no name, is logged and left out.
  void Load();

  // The template of the eChatCellViewPrefab value id + position, for `chatView`; null (logged) when the
  // value is outside the enumeration or no template of that name was loaded. Templates are data, so the
  // chat view initialises each cell the list hands out from it (ChatCellView::Initialize).
  const engine::SceneTemplate* GetChatCellView(vask::ui::ChatUIComponent* chatView, int id, int position) const;

  static void DeclareFields(engine::FieldTable<PrefabManager>& table);
};
