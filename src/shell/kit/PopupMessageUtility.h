#pragma once
// Popup messages of the four kinds, each taken from its own object pool and placed under the "PopUpRoot"
// object. Popups opened over popups stack: the back key closes the top one, then the one below it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "text/IChangeFont.h"

namespace engine {
class GameObject;
class ObjectPool;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {

class PopupMessage;

class PopupMessageUtility : public engine::Component, public Manager::IChangeFont {
 public:
  enum class MessageType { NoButton = 0, OneButton = 1, TwoButton = 2, Notice = 3 };

  // Template paths under the resources (set in the scene).
  std::string popupMessagePrefab = "Prefabs/Shell/Popup/NoButtonMessage";
  std::string oneButtonMessagePrefab = "Prefabs/Shell/Popup/OneButtonMessage";
  std::string twoButtonMessagePrefab = "Prefabs/Shell/Popup/TwoButtonMessage";
  std::string noticeMessagePrefab = "Prefabs/Shell/Popup/NoticeMessage";

  PopupMessageUtility();
  ~PopupMessageUtility() override;

  // The instance made last (inactive ones included: it works before its object is first shown).
  static PopupMessageUtility* Get();

  // A fresh popup of that kind, shown under "PopUpRoot", ready for one SetupElement; null for another kind.
  PopupMessage* CreateMessage(MessageType messageType);
  // Closes the top popup still open (its close action runs); false when none is open.
  bool Close();
  // The three message kinds take the language's font; the notice keeps its own.
  void ChangeFont(Manager::FontManager& fontManager) override;

  // The top popup still open; null when none is.
  PopupMessage* CurrentPopup();

  static void DeclareFields(engine::FieldTable<PopupMessageUtility>& table);

 protected:
  void Awake() override;

 private:
  void EnsurePools();
  engine::GameObject* PopUpRoot();

  // Open popups, the one made last at the back; ones disposed by their own buttons are dropped on the way.
  std::vector<PopupMessage*> m_currentPopup;
  engine::GameObject* _popUpRootObj = nullptr;
  std::array<std::unique_ptr<engine::ObjectPool>, 4> pools_;
  std::array<std::vector<engine::GameObject*>, 4> made_;  // every instance of each kind, for font changes
  bool poolsMade_ = false;
};

}  // namespace vask::UIExtension
