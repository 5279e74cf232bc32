/*
 * Runs the game screen: it fills the deferred panels in, wires the buttons, slides between five
 * tabs and routes the escape, focus and quit events. InitChatUI is the way in: it builds the
 * panels while the screen is hidden, raises the screen over the title, activates it, resets it
 * through Initialize and then starts the chat. From there currentSelectedTabUI says which tab is
 * current, and it decides what escape, the play and pause buttons and a focus change act on.
 * Building and button binding are guarded by flags, so repeated entries reuse the same panels and
 * handlers.
 */
#include "shell/GameUIComponent.h"

#include <chrono>
#include <string>

#include "chat/ChatUIComponent.h"
#include "chat/outcome/CreditUIComponent.h"
#include "chat/outcome/DeathUIComponent.h"
#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "chat/outcome/EndingCreditUIComponent.h"
#include "chat/outcome/PrologueUIComponent.h"
#include "collections/AchievementInfoUI.h"
#include "collections/AchievementUIComponent.h"
#include "collections/CharacterInfoUIComponent.h"
#include "collections/CharacterListUIComponent.h"
#include "collections/HistoryDescriptionUIComponent.h"
#include "collections/HistoryUIComponent.h"
#include "config/Define.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "platform/BiTrackingManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/SafeAreaComponent.h"
#include "shell/DeferredPanel.h"
#include "shell/SettingUIComponent.h"
#include "state/DataManager.h"
#include "text/StringTable.h"
#include "timeline/TimeLineRouteInfoUI.h"
#include "timeline/TimeLineRoutePopUI.h"
#include "timeline/TimelineUIComponent2.h"

namespace vask::ui {
namespace {

GameUIComponent*& Cached() {
  static GameUIComponent* instance = nullptr;
  return instance;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// A function-local static, so that the hook can be set before any game screen exists.
std::function<void(engine::GameObject*)>& PanelBuilt() {
  static std::function<void(engine::GameObject*)> built;
  return built;
}

// Fills only an empty slot, so a reference already set by the designer wins over the search.
template <class T>
void BindOnce(engine::Component& screen, T*& slot) {
  if (!slot) slot = screen.GetComponentInChildren<T>(true);
}

}  // namespace

// Registered from the constructor, so the chat's host is in place before Awake runs; the
// destructor takes it back.
GameUIComponent::GameUIComponent() { chat::InstallGameScreenHost(this); }

GameUIComponent::~GameUIComponent() {
  chat::RemoveGameScreenHost(this);
  // Another screen may have been cached in the meantime, so only this one's own entry is cleared.
  if (Cached() == this) Cached() = nullptr;
}

// Searches the scene again when nothing is cached or the cached screen was destroyed. Callers have
// to allow for null.
GameUIComponent* GameUIComponent::Get() {
  GameUIComponent*& cached = Cached();
  if (!cached || cached->IsDestroyed()) cached = engine::Scene::FindObjectOfType<GameUIComponent>(true);
  return cached;
}

// Has to be set before the first BuildPanels, because panels are announced only as they are built.
void GameUIComponent::SetPanelBuilt(std::function<void(engine::GameObject*)> built) {
  PanelBuilt() = std::move(built);
}

void GameUIComponent::Awake() {
  BindButtons();
  // The character profiles' title button leads to the achievements tab through this.
  SetCollectionTabSwitcher([](int tab) {
    // The screen is looked up at each call instead of being captured, so the switcher does not
    // hold on to a screen that has gone.
    if (GameUIComponent* game = Get()) game->SwitchTabView(tab);
  });
}

void GameUIComponent::Start() { util::BiTrackingManager::GetInstance().MarkGameScreenUp(); }

// These numbers have to agree with TabUIType and with NavigationButtonOf, since Initialize and
// SwitchTabView cast between them. A number outside 0 to 4 gives null, as does a tab that was
// never assigned.
TabUIComponent* GameUIComponent::TabOf(int type) const {
  switch (type) {
    case 0: return achievementUIComponent;
    case 1: return historyUIComponent;
    case 2: return chatUIComponent;
    case 3: return characterListUIComponent;
    case 4: return timelineUIComponent2;
    default: return nullptr;
  }
}

UIExtension::Button* GameUIComponent::NavigationButtonOf(int type) const {
  switch (type) {
    case 0: return tabNavigationAchievementButton;
    case 1: return tabNavigationHistoryButton;
    case 2: return tabNavigationChatButton;
    case 3: return tabNavigationCharacterListButton;
    case 4: return tabNavigationTimelineButton;
    default: return nullptr;
  }
}

// The chat has no title, so the bar is empty there; the other tabs borrow the label of their
// navigation button.
std::string GameUIComponent::TitleOf(TabUIType type) const {
  if (type == TabUIType::Chat) return {};
  UIExtension::Button* button = NavigationButtonOf(static_cast<int>(type));
  return button ? InterfaceLabelText(button->text) : std::string();
}

void GameUIComponent::BindButtons() {
  // A screen put together without designer references still finds its chat.
  if (!chatUIComponent) chatUIComponent = GetComponentInChildren<ChatUIComponent>(true);
  // Awake and each Initialize both come through here. Without the flag every entry would add
  // another handler, and one click would then run SwitchTabView several times. The chat lookup
  // above stays outside the guard, so it is repeated for as long as the slot is empty.
  if (buttonsBound_) return;
  buttonsBound_ = true;
  for (int type = 0; type < 5; ++type)
    if (UIExtension::Button* button = NavigationButtonOf(type)) button->AddOnClick([this, type] { SwitchTabView(type); });
  if (m_PlayBtn) m_PlayBtn->AddOnClick([this] { OnPlayBtnClick(); });
  if (m_PauseBtn) m_PauseBtn->AddOnClick([this] { OnPauseBtnClick(); });
  if (m_storeButton)
    if (auto* button = m_storeButton->GetComponent<UIExtension::Button>())
      button->AddOnClick([this] {
        // The panel is read at the click, not when the handler is bound, because Awake may bind
        // the button before BuildPanels has filled the slot.
        if (storeUIComponent && interactable) storeUIComponent->Show();
      });
  if (m_settingButton)
    m_settingButton->AddOnClick([this] {
      if (settingUIComponent) settingUIComponent->Show();
    });
}

void GameUIComponent::BuildPanels() {
  if (panelsBuilt_) return;
  // Set before the loop, so a panel that fails to build is not tried again on the next entry; its
  // slot stays null, which is why the uses of panels below check for it.
  panelsBuilt_ = true;
  for (DeferredPanel* standIn : GetComponentsInChildren<DeferredPanel>(true)) {
    engine::GameObject* panel = standIn->Build();
    if (panel && PanelBuilt()) PanelBuilt()(panel);
  }
  // Runs after the loop because the components it looks for may sit inside the panels just built.
  BindPanels();
  // Their safe areas join the list too.
  SafeAreaComponentList.clear();
}

// Covers the panels that may have been deferred. The tabs are not searched for here; they come
// from the declared fields, apart from the chat, which BindButtons can find.
void GameUIComponent::BindPanels() {
  BindOnce(*this, settingUIComponent);
  BindOnce(*this, storeUIComponent);
  BindOnce(*this, creditUIComponent);
  BindOnce(*this, achievementInfoUI);
  BindOnce(*this, historyDescriptionUIComponent);
  BindOnce(*this, characterInfoUIComponent);
  BindOnce(*this, timeLineRoutePopUI);
  BindOnce(*this, timeLineRouteInfoUI);
  BindOnce(*this, prologueUIComponent);
  BindOnce(*this, deathUIComponent);
  BindOnce(*this, endUIComponent);
  BindOnce(*this, endCreditUIComponent);
  BindOnce(*this, dream2UIComponent);
}

void GameUIComponent::InitChatUI() {
  // Built while the screen is still hidden, so that they wake with it as the rest of it does.
  BuildPanels();
  BringOverTheTitle();
  Owner()->SetActive(true);
  Initialize();
  // The chat's own start: the saved transcript, autosave on, the music of the position, the playback
  // routine from the current row and the background.
  autoSaveEnabled = true;
  if (chatUIComponent) chatUIComponent->BeginPlay();
  UpdateSafeAreaController(0.0f);
}

// Moves the screen up among its siblings, never down. With the order title, game, other, popups,
// the popup layer is at 3 and the game at 1. Taking the game out shifts the popups to 2, so the
// target drops to 2 and the result is title, other, game, popups. Without a tagged popup layer the
// target is the last place.
void GameUIComponent::BringOverTheTitle() {
  // The title view stays active under the game screen; the popup layer stays above both.
  engine::GameObject* parent = Owner()->Parent();
  if (!parent) return;
  int target = static_cast<int>(parent->ChildCount()) - 1;
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    if (parent->Child(i)->CompareTag("PopUpRoot")) {
      target = static_cast<int>(i);
      if (Owner()->SiblingIndex() < target) --target;
      break;
    }
  }
  if (Owner()->SiblingIndex() < target) Owner()->SetSiblingIndex(target);
}

// Brings the screen back to its opening state on every entry. The panels and buttons come first
// because the calls below use the slots they fill; on later entries both steps find their work
// done.
void GameUIComponent::Initialize() {
  engine::LogInfo("----------------- GameUIComponent Initialize");
  BuildPanels();
  BindButtons();
  interactable = true;
  if (storeUIComponent) storeUIComponent->Initialize(this);
  if (settingUIComponent) settingUIComponent->Initialize(this);
  if (m_storeButton) m_storeButton->Initialize();

  // A slide of an earlier visit ends first, so that no tab is left half-way.
  if (_tabUISwitchingSequence.IsActive()) _tabUISwitchingSequence.Complete();
  for (int type = 0; type < 5; ++type)
    if (TabUIComponent* tab = TabOf(type)) tab->Initialize();

  if (timeLineRoutePopUI) timeLineRoutePopUI->Initialize();
  if (timeLineRouteInfoUI) timeLineRouteInfoUI->Initialize();
  if (achievementInfoUI) achievementInfoUI->Initialize();
  if (historyDescriptionUIComponent) historyDescriptionUIComponent->Initialize();
  if (characterInfoUIComponent) characterInfoUIComponent->Initialize();
  if (prologueUIComponent) prologueUIComponent->Initialize();
  if (deathUIComponent) deathUIComponent->Initialize();
  if (endUIComponent) endUIComponent->Initialize();
  if (endCreditUIComponent) endCreditUIComponent->Initialize();
  if (dream2UIComponent) dream2UIComponent->Initialize();

  if (titleBarText) titleBarText->SetText("");
  currentSelectedTabUI = TabUIType::Chat;
  // The screen opens on the chat whichever tab was on screen when it was left.
  for (int type = 0; type < 5; ++type) {
    TabUIComponent* tab = TabOf(type);
    if (!tab) continue;
    if (type == static_cast<int>(TabUIType::Chat)) {
      tab->Owner()->SetActive(true);
      // Leaving the chat by an earlier slide parked it one width to the side, so it has to be put
      // back at the origin. The other tabs are only told to disappear, since SwitchTabView sets
      // their position when they next come in.
      tab->RectTransform().SetAnchoredPosition({0, 0});
    } else {
      tab->OnComponentDisappears();
    }
    if (UIExtension::Button* button = NavigationButtonOf(type)) {
      // The labels follow the language, which is chosen again before each entry into the game screen.
      if (button->text) button->text->SetText(InterfaceLabelText(button->text));
      // The button of the current tab stays disabled; SwitchTabView moves that state along with
      // the selection.
      button->SetInteractable(type != static_cast<int>(TabUIType::Chat));
    }
  }
  m_focused = true;
}

// Slides from the current tab to the target and changes the selection at once, without waiting for
// the slide. While interactable is false nothing happens, not even the click sound; choosing the
// current tab again makes the sound and stops there.
void GameUIComponent::SwitchTabView(int switchTargetId) {
  if (!interactable) return;
  media::SoundManager::Click();
  const int current = static_cast<int>(currentSelectedTabUI);
  if (switchTargetId == current) return;
  // Both ends are checked before anything changes: a bad target neither pauses the chat nor frees a button.
  if (current < 0 || current > 4) {
    engine::LogError(engine::Format("{0} is Exception!", current));
    return;
  }
  if (switchTargetId < 0 || switchTargetId > 4) {
    engine::LogError(engine::Format("{0} is Exception", switchTargetId));
    return;
  }
  // A higher target comes in from the right. From 1 to 3 with tabs 1000 wide, direction is -1: the
  // new tab starts at +1000 and the old one leaves to -1000. From 3 to 1 the signs are reversed.
  const float direction = current < switchTargetId ? -1.0f : 1.0f;
  // Going to the chat resumes it, and going to any other tab pauses it.
  if (chatUIComponent) chatUIComponent->Play_Pause_Toggle(switchTargetId == static_cast<int>(TabUIType::Chat));

  TabUIComponent* from = TabOf(current);
  if (UIExtension::Button* button = NavigationButtonOf(current)) button->SetInteractable(true);
  TabUIComponent* to = TabOf(switchTargetId);
  if (UIExtension::Button* button = NavigationButtonOf(switchTargetId)) button->SetInteractable(false);
  if (titleBarText) titleBarText->SetText(TitleOf(static_cast<TabUIType>(switchTargetId)));

  // An earlier slide has to be finished before the new tab is shown and placed. Going from 2 to 3
  // and quickly back to 2, the first slide's closing callback would otherwise hide tab 2 just
  // after it had appeared.
  if (_tabUISwitchingSequence.IsActive()) _tabUISwitchingSequence.Complete();

  // A missing tab counts as zero wide, so the other one still slides.
  const float fromWidth = from ? from->RectTransform().Size().x : 0.0f;
  const float toWidth = to ? to->RectTransform().Size().x : 0.0f;
  if (from) from->RectTransform().SetAnchoredPosition({0, 0});
  if (to) {
    to->OnComponentAppears();
    to->RectTransform().SetAnchoredPosition({-(toWidth * direction), 0});
  }
  const float slide = engine::Tweens::MotionSeconds(kTabSlideSeconds);
  _tabUISwitchingSequence = engine::Tweens::MakeSequence(this);
  if (from) _tabUISwitchingSequence.Join(engine::Tweens::AnchorPos(from->RectTransform(), {fromWidth * direction, 0}, slide));
  if (to) _tabUISwitchingSequence.Join(engine::Tweens::AnchorPos(to->RectTransform(), {0, 0}, slide));
  // Puts both tabs exactly on their end positions, and hides the old one only now so that it stays
  // visible while it slides out.
  _tabUISwitchingSequence.AppendCallback([from, to, fromWidth, direction] {
    if (from) {
      from->RectTransform().SetAnchoredPosition({fromWidth * direction, 0});
    }
    if (to) to->RectTransform().SetAnchoredPosition({0, 0});
    if (from) from->OnComponentDisappears();
  });
  _tabUISwitchingSequence.SetEase(engine::Ease::OutCubic);

  currentSelectedTabUI = static_cast<TabUIType>(switchTargetId);
}

// Only the current tab is told. The flag is stored first, so it changes even when the tab number
// is out of range or the tab is missing; the click handlers and OnEscClick read it.
void GameUIComponent::OnFocusChanged(bool focused) {
  m_focused = focused;
  const int current = static_cast<int>(currentSelectedTabUI);
  TabUIComponent* tab = TabOf(current);
  if (current < 0 || current > 4) {
    engine::LogError(engine::Format(focused ? "{0} is Exception!!" : "{0} is Exception", current));
    return;
  }
  if (!tab) return;
  if (focused)
    tab->OnComponentAppears();
  else
    tab->OnComponentDisappears();
}

// Shows one of the two buttons and hides the other: true shows play, which LateUpdate asks for
// while the chat is not running.
void GameUIComponent::SetPlayPauseBtn(bool onPlayBtn) {
  if (m_PlayBtn) m_PlayBtn->Owner()->SetActive(onPlayBtn);
  if (m_PauseBtn) m_PauseBtn->Owner()->SetActive(!onPlayBtn);
}

void GameUIComponent::SetPlayPauseBtnEnable(bool flag) {
  playPauseEnabled_ = flag;
  if (m_PlayBtn) m_PlayBtn->SetInteractable(flag);
  if (m_PauseBtn) m_PauseBtn->SetInteractable(flag);
}

// Ignored unless the screen has the focus and the chat is the current tab, so a click cannot start
// the chat behind another tab.
void GameUIComponent::OnPlayBtnClick() {
  if (m_focused && currentSelectedTabUI == TabUIType::Chat && chatUIComponent) chatUIComponent->Play_Pause_Toggle(true);
}

void GameUIComponent::OnPauseBtnClick() {
  if (m_focused && currentSelectedTabUI == TabUIType::Chat && chatUIComponent) chatUIComponent->Play_Pause_Toggle(false);
}

void GameUIComponent::UpdateSafeAreaController(float bottomPadding) {
  // The list is gathered on first use and kept. BuildPanels empties it so that the areas of the
  // new panels are found on the next call; areas destroyed since then are skipped below.
  if (SafeAreaComponentList.empty()) SafeAreaComponentList = GetComponentsInChildren<SafeAreaComponent>(true);
  for (SafeAreaComponent* area : SafeAreaComponentList)
    if (area && !area->IsDestroyed()) area->Apply(bottomPadding);
}

void GameUIComponent::ChatOverViewPanelClose() {
  if (prologueUIComponent) prologueUIComponent->Close();
  if (deathUIComponent) deathUIComponent->Close();
  if (endUIComponent) endUIComponent->Close();
  // The ending credits are switched off directly, while the other four panels go through their own
  // Close.
  if (endCreditUIComponent) endCreditUIComponent->Owner()->SetActive(false);
  if (dream2UIComponent) dream2UIComponent->Close();
}

// Each press does one thing, from the topmost layer down: an open popup message, then whatever has
// taken the focus, then the current tab. On the chat it closes a running banner, or else toggles
// playback. On another tab the first detail view that reports the press as handled ends it, and
// when none does the screen returns to the chat.
void GameUIComponent::OnEscClick() {
  if (UIExtension::PopupMessageUtility* popups = UIExtension::PopupMessageUtility::Get(); popups && popups->Close())
    return;
  if (!m_focused) {
    // The credits are asked first: if they handle the press, the store and the settings stay open.
    if (creditUIComponent && creditUIComponent->OnEscClick()) return;
    if (storeUIComponent) storeUIComponent->Close();
    if (settingUIComponent) settingUIComponent->Close();
    return;
  }
  if (currentSelectedTabUI == TabUIType::Chat) {
    util::NotificationUtility& banner = util::NotificationUtility::Ins();
    if (banner.IsRunning()) {
      banner.Close();
    } else if (chatUIComponent) {
      chatUIComponent->Play_Pause_Toggle(!chatUIComponent->IsRunningOn());
    }
    return;
  }
  if (achievementInfoUI && achievementInfoUI->OnEscClick()) return;
  if (historyDescriptionUIComponent && historyDescriptionUIComponent->OnEscClick()) return;
  if (characterInfoUIComponent && characterInfoUIComponent->OnEscClick()) return;
  if (timeLineRouteInfoUI && timeLineRouteInfoUI->OnEscClick()) return;
  if (timeLineRoutePopUI && timeLineRoutePopUI->OnEscClick()) return;
  SwitchTabView(static_cast<int>(TabUIType::Chat));
}

void GameUIComponent::SaveGame() {
  engine::LogInfo("----- OnApplicationFocus SaveGameData");
  util::DataManager::TryToSaveUserGameData();
}

void GameUIComponent::OnApplicationFocus(bool focused) {
  engine::LogInfo(engine::Format("OnApplicationFocus enableSaveGameData > {0}",
                                 BoolText(util::DataManager::enableSaveGameData())));
  // Acts only on losing the focus, with saving enabled and the screen really visible, parents
  // included. Regaining the focus does not resume the chat.
  if (!util::DataManager::enableSaveGameData() || !Owner()->ActiveInHierarchy() || focused) return;
  util::BiTrackingManager& tracking = util::BiTrackingManager::GetInstance();
  tracking.TrackingEvent(util::BiTrackingManager::Action::Login, "game_active", tracking.MeasurePlayTime());
  SaveGame();
  // Goes through the button's handler, so the chat is paused only when it is the current tab and
  // the screen has the focus.
  OnPauseBtnClick();
}

void GameUIComponent::OnApplicationQuit() {
  // Reads the screen's own flag, so an inactive parent does not prevent the save.
  const bool active = Owner()->ActiveSelf();
  engine::LogInfo(engine::Format("----- OnApplicationQuit gameObject.activeSelf > {0}", BoolText(active)));
  if (active) SaveGame();
}

void GameUIComponent::LateUpdate() {
  const bool onChat = currentSelectedTabUI == TabUIType::Chat;
  // Compared first, so that SetActive is called only when the tab has changed sides and not on
  // every frame.
  if (m_PlayPauseBtnRoot && m_PlayPauseBtnRoot->ActiveSelf() != onChat) m_PlayPauseBtnRoot->SetActive(onChat);
  // Polled each frame, so the buttons follow the chat whoever started or paused it.
  if (chatUIComponent) SetPlayPauseBtn(!chatUIComponent->IsRunningOn());
}

// The names are strings apart from the members, so renaming a member does not rename its field. A
// panel slot left empty here is filled by BindPanels; an empty tab slot other than the chat's
// stays empty.
void GameUIComponent::DeclareFields(engine::FieldTable<GameUIComponent>& t) {
  t.Field("chatUIComponent", &GameUIComponent::chatUIComponent)
      .Field("achievementUIComponent", &GameUIComponent::achievementUIComponent)
      .Field("historyUIComponent", &GameUIComponent::historyUIComponent)
      .Field("characterListUIComponent", &GameUIComponent::characterListUIComponent)
      .Field("timelineUIComponent2", &GameUIComponent::timelineUIComponent2)
      .Field("settingUIComponent", &GameUIComponent::settingUIComponent)
      .Field("storeUIComponent", &GameUIComponent::storeUIComponent)
      .Field("creditUIComponent", &GameUIComponent::creditUIComponent)
      .Field("achievementInfoUI", &GameUIComponent::achievementInfoUI)
      .Field("historyDescriptionUIComponent", &GameUIComponent::historyDescriptionUIComponent)
      .Field("characterInfoUIComponent", &GameUIComponent::characterInfoUIComponent)
      .Field("timeLineRoutePopUI", &GameUIComponent::timeLineRoutePopUI)
      .Field("timeLineRouteInfoUI", &GameUIComponent::timeLineRouteInfoUI)
      .Field("prologueUIComponent", &GameUIComponent::prologueUIComponent)
      .Field("deathUIComponent", &GameUIComponent::deathUIComponent)
      .Field("endUIComponent", &GameUIComponent::endUIComponent)
      .Field("endCreditUIComponent", &GameUIComponent::endCreditUIComponent)
      .Field("dream2UIComponent", &GameUIComponent::dream2UIComponent)
      .Field("m_storeButton", &GameUIComponent::m_storeButton)
      .Field("m_donateButton", &GameUIComponent::m_donateButton)
      .Field("m_PlayPauseBtnRoot", &GameUIComponent::m_PlayPauseBtnRoot)
      .Field("m_PlayBtn", &GameUIComponent::m_PlayBtn)
      .Field("m_PauseBtn", &GameUIComponent::m_PauseBtn)
      .Field("titleBarText", &GameUIComponent::titleBarText)
      .Field("tabNavigationAchievementButton", &GameUIComponent::tabNavigationAchievementButton)
      .Field("tabNavigationHistoryButton", &GameUIComponent::tabNavigationHistoryButton)
      .Field("tabNavigationChatButton", &GameUIComponent::tabNavigationChatButton)
      .Field("tabNavigationCharacterListButton", &GameUIComponent::tabNavigationCharacterListButton)
      .Field("tabNavigationTimelineButton", &GameUIComponent::tabNavigationTimelineButton)
      .Field("m_settingButton", &GameUIComponent::m_settingButton);
}

}  // namespace vask::ui
