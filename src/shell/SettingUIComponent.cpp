/*
 * Runs the settings panel: Show loads the stored options into the controls and slides the panel
 * in, a moved slider goes through its Apply method to the option store and to the text beside it,
 * and Close slides the panel back out. Initialize must come first, as it parks the panel above the
 * screen and attaches the handlers. One tween, slide_, serves both directions and is killed before
 * each new move, while input stays off until the opening slide ends. A language change or cloud
 * load ends in a scene move supplied by start-up.
 */
#include "shell/SettingUIComponent.h"

#include <algorithm>
#include <cmath>

#include "chat/ChatUIComponent.h"
#include "chat/outcome/CreditUIComponent.h"
#include "config/Define.h"
#include "config/VersionInfo.h"
#include "economy/Util.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "platform/UserGameDataStorage.h"
#include "shell/kit/Button.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "state/ReadingComfort.h"
#include "text/LanguageManager.h"
#include "text/StringTable.h"

namespace vask::ui {

using global::Define;
using util::DataManager;
using util::ReadingComfort;

namespace {

// A function-local static, so start-up can install the flow before any panel exists, and it is
// shared by all panels.
SettingUIComponent::SceneFlow& Flow() {
  static SettingUIComponent::SceneFlow flow;
  return flow;
}

// Runs a step of the scene flow, or logs that start-up installed none.
void RunFlow(const std::function<void()>& step, const char* name) {
  // Calling an empty std::function throws, so an unset step is tested for first.
  if (step)
    step();
  else
    engine::LogWarning(engine::Format("SettingUIComponent: no scene flow for {0}", name));
}

std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

// Language -> drop-down position and back; the list holds the enabled languages in table order.
const Manager::LanguageManager& Languages() {
  // One manager serves both the list's names and the conversions to and from positions, so a
  // position means the same language in each.
  static const Manager::LanguageManager manager;
  return manager;
}

constexpr engine::Color kListRow{0x1C / 255.0f, 0x24 / 255.0f, 0x40 / 255.0f};     // #1C2440
constexpr engine::Color kListChosen{0x2E / 255.0f, 0x3A / 255.0f, 0x63 / 255.0f};  // #2E3A63

// The step is taken by value so that it lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle after the wait.
engine::Routine AfterOneFrame(std::function<void()> step) {
  co_await engine::NextFrame();
  step();
}

}  // namespace

void SettingUIComponent::SetSceneFlow(SceneFlow flow) { Flow() = std::move(flow); }

std::string SettingUIComponent::FormatValue(float value) { return engine::Format("{0:F1}", value); }

std::string SettingUIComponent::VersionText() {
  return engine::Format("v{0} ({1})", std::string(CoreSystem::VersionInfo::Version),
                        CoreSystem::VersionInfo::VersionCode);
}

// With a panel 1000 high and a game screen 1600 high this gives -(1000 + 800) = -1800. Without a
// game screen the panel's own height stands in for it: -(1000 + 500) = -1500.
float SettingUIComponent::ParkedY() const {
  const float panelHeight = Transform().Size().y;
  const float gameHeight = _gameUIComponent ? _gameUIComponent->Transform().Size().y : panelHeight;
  // y runs down: above the top edge is negative.
  return -(panelHeight + gameHeight / 2);
}

void SettingUIComponent::Initialize(GameUIComponent* gameUIComponent) {
  _gameUIComponent = gameUIComponent;
  OverlayPanelUIComponent::Initialize(gameUIComponent);
  // A slide still running would go on moving the panel after it is parked below.
  slide_.Kill();
  open_ = false;
  Transform().SetAnchoredPosition({0, ParkedY()});
  SetInputEnabled(false);
  SetLabels();
  if (languageDropdown) languageDropdown->SetOptions(Languages().DropListLanguageNames);
  // Must follow the base's Initialize, whose close button handler it replaces.
  BindControls();
  Owner()->SetActive(false);
}

// The labels' interface texts are the ones the template names; the base showed them.
void SettingUIComponent::SetLabels() { SetText(versionInfoText, VersionText()); }

void SettingUIComponent::BindControls() {
  // The base wires its close button to its own Close, which does not slide.
  if (closeButton)
    if (auto* button = closeButton->GetComponent<UIExtension::Button>()) {
      // Done on each call, ahead of the bound_ check, because the base wires the button again each
      // time it is initialised.
      button->RemoveAllOnClick();
      button->AddOnClick([this] { Close(); });
    }
  // The handlers below are added, not replaced: binding them twice would run each one twice, and
  // the reduced motion toggle would cancel itself out.
  if (bound_) return;
  bound_ = true;
  if (backgroundMusicVolumeSlider)
    backgroundMusicVolumeSlider->AddOnValueChanged([this](float v) { ApplyBackgroundMusicVolume(v); });
  if (effectSoundVolumeSlider)
    effectSoundVolumeSlider->AddOnValueChanged([this](float v) { ApplyEffectSoundVolume(v); });
  if (chatAppearingSpeedSlider)
    chatAppearingSpeedSlider->AddOnValueChanged([this](float v) { ApplyChatAppearingSpeed(v); });
  if (textSizeSlider) textSizeSlider->AddOnValueChanged([this](float v) { ApplyTextSize(v); });
  if (languageDropdown) languageDropdown->AddOnValueChanged([this](int v) { OnLanguageDropBoxChanged(v); });
  if (reducedMotionButton) reducedMotionButton->AddOnClick([this] { ToggleReducedMotion(); });
  if (cloudSaveButton) cloudSaveButton->AddOnClick([this] { SaveGameData(); });
  if (cloudLoadButton) cloudLoadButton->AddOnClick([this] { LoadGameData(); });
  if (noticeButton) noticeButton->AddOnClick([this] { NoticePopOpen(); });
  if (creditButton) creditButton->AddOnClick([this] { ShowCreditUI(); });
}

void SettingUIComponent::LateUpdate() {
  // The drop-down makes its rows light; in this dark panel they take the panel's colours, before they are
  // first drawn.
  if (!languageDropdown || !languageDropdown->IsExpanded()) return;
  // Rows are in drop-down order, so the row whose index equals Value is the chosen one.
  const auto& items = languageDropdown->Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (auto* background = items[i]->GetComponent<engine::Image>())
      background->SetColor(static_cast<int>(i) == languageDropdown->Value() ? kListChosen : kListRow);
}

void SettingUIComponent::SetInputEnabled(bool on) {
  if (graphicRaycaster) graphicRaycaster->SetInteractable(on);
}

// The object stays active during the closing slide, so ActiveSelf alone would still call a closing
// panel open.
bool SettingUIComponent::IsOpen() const { return open_ && Owner()->ActiveSelf(); }

void SettingUIComponent::Show() {
  if (!_gameUIComponent || !_gameUIComponent->interactable) return;
  _gameUIComponent->OnFocusChanged(false);
  Owner()->SetActive(true);
  open_ = true;

  // The controls are set without notifying; otherwise loading the stored values would run the
  // Apply handlers and write them straight back.
  if (backgroundMusicVolumeSlider) backgroundMusicVolumeSlider->SetValueWithoutNotify(DataManager::BackgroundMusicVolume());
  SetText(backgroundMusicCurrentVolumeText, FormatValue(DataManager::BackgroundMusicVolume()));
  if (effectSoundVolumeSlider) effectSoundVolumeSlider->SetValueWithoutNotify(DataManager::EffectSoundVolume());
  SetText(effectSoundCurrentVolumeText, FormatValue(DataManager::EffectSoundVolume()));
  // A stored speed at or above the slider's top stands for the maximum speed: the slider sits at its top.
  const float speed = DataManager::ChatAppearingSpeed();
  if (chatAppearingSpeedSlider)
    chatAppearingSpeedSlider->SetValueWithoutNotify(
        speed >= MAX_CHAT_SCROLL_SPEED_FOR_UI ? static_cast<float>(Define::MAX_GAME_SPEED()) : speed);
  ShowSpeed(speed);
  // The slider carries the step's index, not the percentage, so the stored percentage is converted
  // on the way in and back again in ApplyTextSize.
  const int percent = ReadingComfort::TextSizePercent();
  if (textSizeSlider) textSizeSlider->SetValueWithoutNotify(static_cast<float>(ReadingComfort::TextSizeIndex(percent)));
  ShowTextSize(percent);
  ShowReducedMotion();
  ResetLanguageEntry();

  SetInputEnabled(false);
  // Stops a closing slide that has not finished, whose completion would hide the panel just
  // reopened. The new slide starts from wherever the panel stands.
  slide_.Kill();
  slide_ = engine::Tweens::AnchorPos(Transform(), {0, 0}, engine::Tweens::MotionSeconds(SlideSeconds))
               .SetEase(engine::Ease::OutCubic)
               .OnComplete([this] { SetInputEnabled(true); });
  media::SoundManager::Click();
  RunFlow(Flow().showNotice, "the notice window");
}

void SettingUIComponent::Close() {
  SetInputEnabled(false);
  slide_.Kill();
  // Read before anything changes: it decides between sliding and jumping to the parked place, and
  // whether the click sounds.
  const bool wasActive = Owner()->ActiveSelf();
  open_ = false;
  if (wasActive) {
    // The object is switched off only when the slide ends, or the panel would vanish at once
    // instead of moving.
    slide_ = engine::Tweens::AnchorPos(Transform(), {0, ParkedY()}, engine::Tweens::MotionSeconds(SlideSeconds))
                 .SetEase(engine::Ease::OutCubic)
                 .OnComplete([this] { Owner()->SetActive(false); });
  } else {
    Transform().SetAnchoredPosition({0, ParkedY()});
  }
  // The focus goes back as the slide starts, not when it ends, and also when the panel was not
  // active.
  if (_gameUIComponent) _gameUIComponent->OnFocusChanged(true);
  if (wasActive) media::SoundManager::Click();
}

void SettingUIComponent::ApplyBackgroundMusicVolume(float value) {
  DataManager::SetBackgroundMusicVolume(value);
  SetText(backgroundMusicCurrentVolumeText, FormatValue(value));
}

void SettingUIComponent::ApplyEffectSoundVolume(float value) {
  DataManager::SetEffectSoundVolume(value);
  SetText(effectSoundCurrentVolumeText, FormatValue(value));
}

void SettingUIComponent::ApplyChatAppearingSpeed(float value) {
  // The top of the slider means full speed: 5.0 is stored as the game's maximum, while 4.3 is
  // stored as it is.
  const float stored = value >= MAX_CHAT_SCROLL_SPEED_FOR_UI ? static_cast<float>(Define::MAX_GAME_SPEED()) : value;
  DataManager::SetChatAppearingSpeed(stored);
  ShowSpeed(stored);
}

void SettingUIComponent::ShowSpeed(float storedSpeed) {
  // Caps the shown number at 5.0, so the stored maximum never appears beside the slider.
  SetText(chatScrollCurrentSpeedText, FormatValue(std::min(storedSpeed, MAX_CHAT_SCROLL_SPEED_FOR_UI)));
}

void SettingUIComponent::ApplyTextSize(float value) {
  // Rounds to the nearest step: 1.4 gives index 1 and 1.5 gives index 2.
  const int percent = ReadingComfort::TextSizeAt(static_cast<int>(std::lround(value)));
  // Compared before the new size is stored, as afterwards the two would be equal. Dragging within
  // one step therefore does not measure the chat again.
  const bool changed = percent != ReadingComfort::TextSizePercent();
  ReadingComfort::SetTextSizePercent(percent);
  ShowTextSize(percent);
  // Every bubble is measured again at the new size.
  if (changed && _gameUIComponent && _gameUIComponent->chatUIComponent)
    _gameUIComponent->chatUIComponent->ResizeScrollRect(false);
}

void SettingUIComponent::ShowTextSize(int percent) {
  SetText(textSizeCurrentText, engine::Format("{0} %", percent));
}

void SettingUIComponent::ToggleReducedMotion() {
  ReadingComfort::SetReducedMotion(!ReadingComfort::ReducedMotion());
  ShowReducedMotion();
}

void SettingUIComponent::ShowReducedMotion() {
  if (reducedMotionCheck) reducedMotionCheck->SetActive(ReadingComfort::ReducedMotion());
}

void SettingUIComponent::ResetLanguageEntry() {
  if (languageDropdown)
    languageDropdown->SetValueWithoutNotify(
        Languages().GetDropListIndex(static_cast<data::Languages>(DataManager::LanguageSetting())));
}

void SettingUIComponent::OnLanguageDropBoxChanged(int value) {
  // Only remembered here; the setting itself is written in OnLanguageConfirmed, so declining
  // leaves the language as it was.
  _selectedLanguage = Languages().ConvertDropListIndexToLanguage(value);
  auto* popups = UIExtension::PopupMessageUtility::Get();
  UIExtension::PopupMessage* popup =
      popups ? popups->CreateMessage(UIExtension::PopupMessageUtility::MessageType::TwoButton) : nullptr;
  if (!popup) {
    engine::LogWarning("SettingUIComponent: no popup layer for the language question");
    ResetLanguageEntry();
    return;
  }
  if (_changeLanguageMessageBox) _changeLanguageMessageBox->Dispose();
  _changeLanguageMessageBox = popup;
  popup->SetupElement(
      Lang(CHANGE_LANGUAGE_TEXT), Lang(CONFIRM_TEXT), [this, popup] {
        // The language is written before the popup closes, so the reset on closing finds the new
        // setting and leaves the list on it.
        OnLanguageConfirmed();
        popup->Dispose();
      },
      Lang(CANCEL_TEXT), [popup] { popup->Dispose(); },
      // Also the back key's way out: the list goes back to the language in use, without a change event.
      [this, popup] {
        // Only the current box clears the pointer; an older box that closes after being replaced
        // must not drop its successor.
        if (_changeLanguageMessageBox == popup) _changeLanguageMessageBox = nullptr;
        ResetLanguageEntry();
      });
}

void SettingUIComponent::OnLanguageConfirmed() {
  media::SoundManager::Music_Stop(0.0f);
  // The chat list goes into the game data first, and that data is then copied to the auto save; in
  // the other order the copy would lack the latest chat lines. Both happen before the language
  // setting changes.
  if (_gameUIComponent && _gameUIComponent->chatUIComponent)
    DataManager::SaveChatData(&_gameUIComponent->chatUIComponent->SaveChatDataList());
  DataManager::SaveGameDataToAutoSavedGameData();
  if (_gameUIComponent) _gameUIComponent->autoSaveEnabled = false;
  DataManager::SetLanguageSetting(static_cast<int>(_selectedLanguage));
  // Scheduled before the scene move is requested.
  HideBannerSpaceNextFrame();
  RunFlow(Flow().moveToTitleScene, "the move to the title");
}

void SettingUIComponent::HideBannerSpaceNextFrame() {
  // The routine is started on the game screen, not on this panel, and its step captures nothing of
  // the panel. Without a game screen nothing is scheduled.
  if (_gameUIComponent) engine::StartRoutine(AfterOneFrame([] { Utility::Util::HideBannerSpace(); }), _gameUIComponent);
}

void SettingUIComponent::SaveGameData() {
  engine::LogInfo("SaveGameData");
  UserGameDataStorage::Save();
}

void SettingUIComponent::LoadGameData() {
  engine::LogInfo("LoadGameData");
  // The callback uses this panel, so the panel must still exist when it runs. The auto save is
  // read back before the move, so that the game scene is entered with the loaded data.
  UserGameDataStorage::Load([this] {
    HideBannerSpaceNextFrame();
    DataManager::LoadGameDataFromAutoSavedGameData();
    RunFlow(Flow().beginMoveTitleSceneToGameScene, "the move into the game");
  });
}

void SettingUIComponent::NoticePopOpen() {
  auto* popups = UIExtension::PopupMessageUtility::Get();
  UIExtension::PopupMessage* popup =
      popups ? popups->CreateMessage(UIExtension::PopupMessageUtility::MessageType::Notice) : nullptr;
  if (!popup) {
    engine::LogWarning("SettingUIComponent: no popup layer for the notice");
    return;
  }
  popup->SetupElement(Lang(NOTICE_MESSAGE_TEXT), std::string(), [popup] { popup->Dispose(); }, nullptr);
}

void SettingUIComponent::ShowCreditUI() {
  // The credits panel is null until the game screen has built its deferred panels; until then the
  // button does nothing.
  if (_gameUIComponent && _gameUIComponent->creditUIComponent)
    _gameUIComponent->creditUIComponent->OnVisibilityChanged(true);
}

void SettingUIComponent::DeclareFields(engine::FieldTable<SettingUIComponent>& t) {
  // Takes in the fields the base declares, so they need no entry here.
  t.Inherit<OverlayPanelUIComponent>()
      .Field("graphicRaycaster", &SettingUIComponent::graphicRaycaster)
      .Field("backgroundMusicVolumeText", &SettingUIComponent::backgroundMusicVolumeText)
      .Field("effectSoundVolumeText", &SettingUIComponent::effectSoundVolumeText)
      .Field("chatAppearingSpeedText", &SettingUIComponent::chatAppearingSpeedText)
      .Field("languageText", &SettingUIComponent::languageText)
      .Field("creditText", &SettingUIComponent::creditText)
      .Field("versionInfoText", &SettingUIComponent::versionInfoText)
      .Field("backgroundMusicVolumeSlider", &SettingUIComponent::backgroundMusicVolumeSlider)
      .Field("effectSoundVolumeSlider", &SettingUIComponent::effectSoundVolumeSlider)
      .Field("chatAppearingSpeedSlider", &SettingUIComponent::chatAppearingSpeedSlider)
      .Field("backgroundMusicCurrentVolumeText", &SettingUIComponent::backgroundMusicCurrentVolumeText)
      .Field("effectSoundCurrentVolumeText", &SettingUIComponent::effectSoundCurrentVolumeText)
      .Field("chatScrollCurrentSpeedText", &SettingUIComponent::chatScrollCurrentSpeedText)
      .Field("languageDropdown", &SettingUIComponent::languageDropdown)
      .Field("cloudSaveButton", &SettingUIComponent::cloudSaveButton)
      .Field("cloudLoadButton", &SettingUIComponent::cloudLoadButton)
      .Field("noticeButton", &SettingUIComponent::noticeButton)
      .Field("creditButton", &SettingUIComponent::creditButton)
      .Field("textSizeText", &SettingUIComponent::textSizeText)
      .Field("textSizeSlider", &SettingUIComponent::textSizeSlider)
      .Field("textSizeCurrentText", &SettingUIComponent::textSizeCurrentText)
      .Field("reducedMotionText", &SettingUIComponent::reducedMotionText)
      .Field("reducedMotionButton", &SettingUIComponent::reducedMotionButton)
      .Field("reducedMotionCheck", &SettingUIComponent::reducedMotionCheck);
}

}  // namespace vask::ui
