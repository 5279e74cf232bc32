#pragma once
// The settings panel over the game screen: volumes, chat speed, reading comfort (text size, reduced motion),
// language, the cloud copy, the notice, the credits and the version. It slides down from above the screen
// and pauses the chat while open; the values live in the option stores behind DataManager.
//
// Built from "Prefabs/Shell/SettingPanel" (content/resources/Prefabs/Shell/SettingPanel.json). The moves of
// the scene flow (the notice window, back to the title, into the game) belong to the layer above; start-up
// installs them with SetSceneFlow.
#include <functional>
#include <string>

#include "config/ShownTexts.h"
#include "engine/scene/Tween.h"
#include "shell/kit/OverlayPanelUIComponent.h"
#include "text/Languages.h"

namespace engine {
class CanvasGroup;
class Dropdown;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace vask::UIExtension {
class Button;
class PopupMessage;
}  // namespace vask::UIExtension

namespace vask::ui {

class GameUIComponent;

class SettingUIComponent : public OverlayPanelUIComponent {
 public:
  static constexpr float MAX_CHAT_SCROLL_SPEED_FOR_UI = 5.0f;
  static constexpr float SlideSeconds = 0.3f;
  // Interface texts of the panel's popups (its labels' are named by the template).
  static constexpr int CONFIRM_TEXT = global::TextId(global::Shown::Confirm);
  static constexpr int CANCEL_TEXT = global::TextId(global::Shown::Decline);
  static constexpr int CHANGE_LANGUAGE_TEXT = global::TextId(global::Shown::LanguageQuestion);
  static constexpr int NOTICE_MESSAGE_TEXT = global::TextId(global::Shown::Notice);

  // What the panel asks of the scene flow. Unset parts are logged and skipped.
  struct SceneFlow {
    std::function<void()> showNotice;                      // the notice window opened with the panel
    std::function<void()> moveToTitleScene;                // after a language change
    std::function<void()> beginMoveTitleSceneToGameScene;  // after a cloud load
  };
  static void SetSceneFlow(SceneFlow flow);


  // ---- Designer references ----
  engine::CanvasGroup* graphicRaycaster = nullptr;
  engine::Text* backgroundMusicVolumeText = nullptr;
  engine::Text* effectSoundVolumeText = nullptr;
  engine::Text* chatAppearingSpeedText = nullptr;
  engine::Text* languageText = nullptr;
  engine::Text* creditText = nullptr;
  engine::Text* versionInfoText = nullptr;
  engine::Slider* backgroundMusicVolumeSlider = nullptr;
  engine::Slider* effectSoundVolumeSlider = nullptr;
  engine::Slider* chatAppearingSpeedSlider = nullptr;
  engine::Text* backgroundMusicCurrentVolumeText = nullptr;
  engine::Text* effectSoundCurrentVolumeText = nullptr;
  engine::Text* chatScrollCurrentSpeedText = nullptr;
  engine::Dropdown* languageDropdown = nullptr;
  UIExtension::Button* cloudSaveButton = nullptr;
  UIExtension::Button* cloudLoadButton = nullptr;
  UIExtension::Button* noticeButton = nullptr;
  UIExtension::Button* creditButton = nullptr;
  // Reading comfort: the text size slider steps through 100 %, 115 % and 130 %; the motion button toggles.
  engine::Text* textSizeText = nullptr;
  engine::Slider* textSizeSlider = nullptr;
  engine::Text* textSizeCurrentText = nullptr;
  engine::Text* reducedMotionText = nullptr;
  UIExtension::Button* reducedMotionButton = nullptr;
  engine::GameObject* reducedMotionCheck = nullptr;

  // ---- Operations ----
  void Initialize(GameUIComponent* gameUIComponent);
  // Refused while the game screen is not interactable.
  void Show();
  // Always slides back, open or not.
  void Close();
  // Opening or open (a closing panel is not).
  bool IsOpen() const;
  bool Sliding() const { return slide_.IsActive(); }

  void ApplyBackgroundMusicVolume(float value);
  void ApplyEffectSoundVolume(float value);
  void ApplyChatAppearingSpeed(float value);
  void ApplyTextSize(float value);
  void ToggleReducedMotion();
  void OnLanguageDropBoxChanged(int value);
  void SaveGameData();
  void LoadGameData();
  void NoticePopOpen();
  void ShowCreditUI();

  data::Languages SelectedLanguage() const { return _selectedLanguage; }
  UIExtension::PopupMessage* ChangeLanguageMessageBox() const { return _changeLanguageMessageBox; }
  // Where the panel waits while closed (above the top edge).
  float ParkedY() const;

  // The text shown beside a slider ("{0:F1}").
  static std::string FormatValue(float value);
  // "v{0} ({1})" with the build's version text and code.
  static std::string VersionText();

  static void DeclareFields(engine::FieldTable<SettingUIComponent>& table);

 protected:
  void LateUpdate() override;

 private:
  void SetLabels();
  void BindControls();
  void ShowSpeed(float storedSpeed);
  void ShowTextSize(int percent);
  void ShowReducedMotion();
  void SetInputEnabled(bool on);
  void ResetLanguageEntry();
  void OnLanguageConfirmed();
  // The banner space goes one frame later (the layout of that frame is the new scene's).
  void HideBannerSpaceNextFrame();

  GameUIComponent* _gameUIComponent = nullptr;
  data::Languages _selectedLanguage = data::Languages::ENG;
  UIExtension::PopupMessage* _changeLanguageMessageBox = nullptr;
  engine::Tween slide_;
  bool open_ = false;
  bool bound_ = false;
};

}  // namespace vask::ui
