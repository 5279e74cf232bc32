#pragma once
// The root of the game scene's interface: five tabs that slide sideways (the chat is the home tab), the
// title bar, the navigation bar, the chat's play and pause buttons, the ticket counter, the overlay panels,
// the detail popups and the outcome screens. It starts the chat when the game scene is entered, routes the
// back key, saves and pauses on focus loss, saves on quit, and keeps its areas inside the safe area.
//
// Built from the template "Prefabs/Shell/GameRoot" (content/resources/Prefabs/Shell/GameRoot.json), which
// the entry component places under the main canvas; Manager.Scene calls InitChatUI and AppMain OnEscClick.
// The panels the player opens from it (settings, store, detail popups, outcome screens) stand in the
// template as DeferredPanel stand-ins and are built on the first entry, so that the start does not pay for them.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "chat/ChatHost.h"
#include "shell/TabUIType.h"
#include "shell/kit/OverlayPanelUIComponent.h"

namespace engine {
class GameObject;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
class StoreButton;
}  // namespace vask::UIExtension

namespace vask::ui {

class TabUIComponent;
class ChatUIComponent;
class AchievementUIComponent;
class HistoryUIComponent;
class CharacterListUIComponent;
class TimelineUIComponent2;
class SettingUIComponent;
class StoreUIComponent;
class AchievementInfoUI;
class HistoryDescriptionUIComponent;
class CharacterInfoUIComponent;
class TimeLineRoutePopUI;
class TimeLineRouteInfoUI;
class EndUIComponent;
class Dream2UIComponent;
class PrologueUIComponent;
class DeathUIComponent;
class EndingCreditUIComponent;
class CreditUIComponent;
class SafeAreaComponent;

// It is the host of the overlay panels and of the chat's switches (chat::GameScreenHost), installed as the
// chat's game screen while it exists.
class GameUIComponent : public engine::Component, public OverlayPanelHost, public chat::GameScreenHost {
 public:
  static constexpr float kTabSlideSeconds = 0.4f;

  GameUIComponent();
  ~GameUIComponent() override;

  // The instance in the scene (inactive ones included), found by type on first use; null when none.
  static GameUIComponent* Get();
  // Called with each panel built after start-up (the fonts of the language go on it there).
  static void SetPanelBuilt(std::function<void(engine::GameObject*)> built);

  // ---- Designer references ----
  ChatUIComponent* chatUIComponent = nullptr;
  AchievementUIComponent* achievementUIComponent = nullptr;
  HistoryUIComponent* historyUIComponent = nullptr;
  CharacterListUIComponent* characterListUIComponent = nullptr;
  TimelineUIComponent2* timelineUIComponent2 = nullptr;
  // The panels below are built when the screen is first entered (stand-ins in the template until then):
  // null before that.
  SettingUIComponent* settingUIComponent = nullptr;
  StoreUIComponent* storeUIComponent = nullptr;
  CreditUIComponent* creditUIComponent = nullptr;
  AchievementInfoUI* achievementInfoUI = nullptr;
  HistoryDescriptionUIComponent* historyDescriptionUIComponent = nullptr;
  CharacterInfoUIComponent* characterInfoUIComponent = nullptr;
  TimeLineRoutePopUI* timeLineRoutePopUI = nullptr;
  TimeLineRouteInfoUI* timeLineRouteInfoUI = nullptr;
  PrologueUIComponent* prologueUIComponent = nullptr;
  DeathUIComponent* deathUIComponent = nullptr;
  EndUIComponent* endUIComponent = nullptr;
  EndingCreditUIComponent* endCreditUIComponent = nullptr;
  Dream2UIComponent* dream2UIComponent = nullptr;
  UIExtension::StoreButton* m_storeButton = nullptr;
  engine::GameObject* m_donateButton = nullptr;
  engine::GameObject* m_PlayPauseBtnRoot = nullptr;
  UIExtension::Button* m_PlayBtn = nullptr;
  UIExtension::Button* m_PauseBtn = nullptr;
  engine::Text* titleBarText = nullptr;
  UIExtension::Button* tabNavigationAchievementButton = nullptr;
  UIExtension::Button* tabNavigationHistoryButton = nullptr;
  UIExtension::Button* tabNavigationChatButton = nullptr;
  UIExtension::Button* tabNavigationCharacterListButton = nullptr;
  UIExtension::Button* tabNavigationTimelineButton = nullptr;
  UIExtension::Button* m_settingButton = nullptr;

  // False while an outcome screen, a fade of the script or a checkpoint restart blocks navigation.
  bool interactable = true;
  // Set when the chat starts and cleared when a restart, chapter change or language change begins.
  bool autoSaveEnabled = false;

  // ---- Operations ----
  // Shows the game screen, initialises it and starts the chat on the current row.
  void InitChatUI();
  void Initialize();
  // Builds the panels that the template holds stand-ins for, in their places, and binds them (once).
  void BuildPanels();
  void SwitchTabView(int switchTargetId);
  // The store and settings panels report their opening (false) and closing (true).
  void OnFocusChanged(bool focused) override;
  void SetPlayPauseBtn(bool onPlayBtn);
  // Both play and pause buttons take `flag` as their interactable flag.
  void SetPlayPauseBtnEnable(bool flag) override;
  bool PlayPauseBtnEnabled() const { return playPauseEnabled_; }
  // The chat's view of the two switches above.
  bool Interactable() const override { return interactable; }
  void SetInteractable(bool on) override { interactable = on; }
  void SetAutoSaveEnabled(bool on) override { autoSaveEnabled = on; }
  void OnPlayBtnClick();
  void OnPauseBtnClick();
  void UpdateSafeAreaController(float bottomPadding);
  void ChatOverViewPanelClose();
  // The back key: popup, overlay panel, banner or chat pause, detail popup, then home tab. Never quits.
  void OnEscClick();

  TabUIType CurrentSelectedTabUI() const { return currentSelectedTabUI; }
  bool Focused() const { return m_focused; }
  bool Switching() const { return _tabUISwitchingSequence.IsActive(); }
  // The content of a tab; null for a value outside the five.
  TabUIComponent* TabOf(int type) const;
  UIExtension::Button* NavigationButtonOf(int type) const;
  // The title bar's text of a tab: its navigation label, the interface text the template names there (the
  // chat has no title).
  std::string TitleOf(TabUIType type) const;

  static void DeclareFields(engine::FieldTable<GameUIComponent>& table);

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  void BindButtons();
  void BindPanels();
  void BringOverTheTitle();
  void SaveGame();

  TabUIType currentSelectedTabUI = TabUIType::Chat;
  bool m_focused = true;
  bool playPauseEnabled_ = true;
  bool buttonsBound_ = false;
  bool panelsBuilt_ = false;
  engine::Sequence _tabUISwitchingSequence;
  std::vector<SafeAreaComponent*> SafeAreaComponentList;
};

}  // namespace vask::ui
