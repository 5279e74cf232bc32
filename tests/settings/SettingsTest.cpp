// The settings panel in the booted game: opening with the notice window and the slide, the sliders and what
// they store, the language change with its confirmation and its cancel, and the reading-comfort options.
#include <algorithm>

#include "chat/outcome/CreditUIComponent.h"
#include "config/Define.h"
#include "core/CoreFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Tween.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Font.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "support/ShownPopup.h"
#include "shell/SettingUIComponent.h"
#include "state/ReadingComfort.h"
#include "state/SaveKeys.h"
#include "text/LanguageManager.h"

namespace settings_test {
namespace {

using core_test::CoreTest;
using vask::UIExtension::PopupMessage;
using vask::UIExtension::PopupMessageUtility;
using vask::ui::SettingUIComponent;
using vask::util::DataManager;
using vask::util::ReadingComfort;

PopupMessage* CurrentPopup() { return testsupport::ShownPopup(); }

int DropIndexOf(vask::data::Languages language) { return Manager::LanguageManager().GetDropListIndex(language); }

class SettingsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::Tweens::SetReducedMotion(false);
    // Text is measured with the game's fonts, as the application loads them.
    engine::FontLibrary::Get().LoadConfig(core_test::BuildDir() + "/Resources/Fonts/fonts.json");
    LoadMain();
    ASSERT_TRUE(BootToTitle());
    ASSERT_TRUE(EnterGame());
    panel_ = game_->settingUIComponent;
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override {
    engine::Tweens::SetReducedMotion(false);
    CoreTest::TearDown();
  }

  // Opens the panel, lets the slide finish and closes the notice window that came with it.
  void OpenPanel() {
    game_->m_settingButton->OnProcessOnClick();
    StepSeconds(0.5);
    PopupMessage* notice = CurrentPopup();
    ASSERT_NE(notice, nullptr);
    notice->buttons[0]->OnProcessOnClick();
    Frame();
  }

  SettingUIComponent* panel_ = nullptr;
};

TEST_F(SettingsTest, OpeningShowsTheNoticeWindowPausesTheChatAndSlidesDownBeforeInputIsOn) {
  ASSERT_FALSE(panel_->Owner()->ActiveSelf());
  const float parked = panel_->Transform().AnchoredPosition().y;
  EXPECT_LT(parked, -panel_->Transform().Size().y);  // above the top edge
  game_->m_settingButton->OnProcessOnClick();
  EXPECT_TRUE(panel_->IsOpen());
  EXPECT_FALSE(game_->Focused());
  EXPECT_FALSE(chat_->IsRunningOn());
  EXPECT_FALSE(panel_->graphicRaycaster->Interactable());
  PopupMessage* notice = CurrentPopup();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->mainText->GetText(), Manager::StringTable().Lang(72).content);

  StepSeconds(0.15);
  const float halfway = panel_->Transform().AnchoredPosition().y;
  EXPECT_GT(halfway, parked);
  EXPECT_LT(halfway, 0.0f);
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(panel_->Transform().AnchoredPosition().y, 0.0f);
  EXPECT_TRUE(panel_->graphicRaycaster->Interactable());

  // The notice's button records the day it was closed.
  notice->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(CurrentPopup(), nullptr);

  panel_->Close();
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_FALSE(panel_->graphicRaycaster->Interactable());
  EXPECT_TRUE(game_->Focused());
  EXPECT_TRUE(chat_->IsRunningOn());
  StepSeconds(0.4);
  EXPECT_FALSE(panel_->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(panel_->Transform().AnchoredPosition().y, parked);
}

TEST_F(SettingsTest, OpeningIsRefusedWhileTheGameScreenIsNotInteractable) {
  game_->interactable = false;
  game_->m_settingButton->OnProcessOnClick();
  EXPECT_FALSE(panel_->Owner()->ActiveSelf());
  EXPECT_EQ(CurrentPopup(), nullptr);
  EXPECT_TRUE(game_->Focused());
}

TEST_F(SettingsTest, LabelsAndVersionAreTheInterfaceTextsOfTheLanguage) {
  OpenPanel();
  const auto lang = [](int id) { return Manager::StringTable().Lang(id).content; };
  EXPECT_EQ(panel_->titleText->GetText(), lang(11));
  EXPECT_EQ(panel_->backgroundMusicVolumeText->GetText(), lang(12));
  EXPECT_EQ(panel_->effectSoundVolumeText->GetText(), lang(13));
  EXPECT_EQ(panel_->chatAppearingSpeedText->GetText(), lang(14));
  EXPECT_EQ(panel_->languageText->GetText(), lang(15));
  EXPECT_EQ(panel_->creditText->GetText(), lang(16));
  EXPECT_FALSE(lang(16).empty());
  EXPECT_EQ(panel_->versionInfoText->GetText(), "v1.0.0 (1)");
  EXPECT_EQ(panel_->languageDropdown->Options(), Manager::LanguageManager().DropListLanguageNames);
  EXPECT_EQ(panel_->languageDropdown->Value(),
            DropIndexOf(static_cast<vask::data::Languages>(DataManager::LanguageSetting())));
}

TEST_F(SettingsTest, VolumeSlidersStoreAtOnceApplyTheCategoryAndShowOneDecimal) {
  OpenPanel();
  struct Case {
    engine::Slider* slider;
    engine::Text* label;
    float (*stored)();
    std::string_view category;
  };
  const Case cases[] = {
      {panel_->backgroundMusicVolumeSlider, panel_->backgroundMusicCurrentVolumeText, &DataManager::BackgroundMusicVolume,
       vask::media::SoundManager::MUSIC_CATEGORY},
      {panel_->effectSoundVolumeSlider, panel_->effectSoundCurrentVolumeText, &DataManager::EffectSoundVolume,
       vask::media::SoundManager::SOUND_CATEGORY},
  };
  for (const Case& c : cases) {
    c.slider->SetValue(0.34f);
    EXPECT_FLOAT_EQ(c.stored(), 0.34f) << c.category;
    EXPECT_EQ(c.label->GetText(), "0.3") << c.category;
    EXPECT_FLOAT_EQ(vask::media::SoundManager::CategoryVolume(c.category), 0.34f) << c.category;
  }
  // Stored in the preferences file, not only in memory.
  engine::Preferences::ResetForTests(engine::Preferences::FilePath());
  EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("BackgroundVolume", -1), 0.34f);
}

TEST_F(SettingsTest, ChatSpeedAtOrAboveFiveStandsForTheMaximumSpeed) {
  const float maxSpeed = static_cast<float>(vask::global::Define::MAX_GAME_SPEED());
  ASSERT_GT(maxSpeed, 5.0f);
  DataManager::SetChatAppearingSpeed(7.0f);
  OpenPanel();
  // A stored speed of 7 puts the slider at its top and shows "5.0"; opening stores nothing.
  EXPECT_FLOAT_EQ(panel_->chatAppearingSpeedSlider->Value(), panel_->chatAppearingSpeedSlider->MaxValue());
  EXPECT_FLOAT_EQ(panel_->chatAppearingSpeedSlider->MaxValue(), SettingUIComponent::MAX_CHAT_SCROLL_SPEED_FOR_UI);
  EXPECT_EQ(panel_->chatScrollCurrentSpeedText->GetText(), "5.0");
  EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), 7.0f);

  struct Case {
    float slider;
    float stored;
    const char* shown;
  };
  const Case cases[] = {{4.5f, 4.5f, "4.5"}, {5.0f, maxSpeed, "5.0"}, {1.04f, 1.04f, "1.0"}};
  for (const Case& c : cases) {
    panel_->chatAppearingSpeedSlider->SetValue(c.slider);
    EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), c.stored) << c.slider;
    EXPECT_EQ(panel_->chatScrollCurrentSpeedText->GetText(), c.shown) << c.slider;
  }
}

TEST_F(SettingsTest, CancellingALanguageChangeLeavesLanguageAndListAsTheyWere) {
  DataManager::SetLanguageSetting(static_cast<int>(vask::data::Languages::ENG));
  OpenPanel();
  const int english = DropIndexOf(vask::data::Languages::ENG);
  panel_->languageDropdown->SetValue(DropIndexOf(vask::data::Languages::KOR));
  EXPECT_EQ(panel_->SelectedLanguage(), vask::data::Languages::KOR);
  PopupMessage* question = CurrentPopup();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(panel_->ChangeLanguageMessageBox(), question);
  EXPECT_EQ(question->mainText->GetText(), Manager::StringTable().Lang(44).content);
  ASSERT_EQ(question->buttons.size(), 2u);
  question->buttons[1]->OnProcessOnClick();
  EXPECT_EQ(CurrentPopup(), nullptr);  // the list went back without a change event: no second question
  EXPECT_EQ(panel_->ChangeLanguageMessageBox(), nullptr);
  EXPECT_EQ(panel_->languageDropdown->Value(), english);
  EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(vask::data::Languages::ENG));
  EXPECT_TRUE(panel_->IsOpen());

  // The back key over the question is a cancel too.
  panel_->languageDropdown->SetValue(DropIndexOf(vask::data::Languages::CNS));
  ASSERT_NE(CurrentPopup(), nullptr);
  game_->OnEscClick();
  EXPECT_EQ(CurrentPopup(), nullptr);
  EXPECT_EQ(panel_->languageDropdown->Value(), english);
  EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(vask::data::Languages::ENG));
}

TEST_F(SettingsTest, ConfirmingALanguageSavesChatAndGameThenReturnsToTheTitleInTheNewLanguage) {
  DataManager::SetLanguageSetting(static_cast<int>(vask::data::Languages::ENG));
  StepSeconds(3.0);  // a few rows into the chat
  OpenPanel();
  const std::vector<vask::data::SavedChatData> shown = chat_->SaveChatDataList();
  ASSERT_FALSE(shown.empty());
  const int position = DataManager::Id();
  // Nothing on disk knows the position yet.
  engine::SaveFile::SaveInt(vask::util::SaveKeys::CHAT_ID, 0, DataManager::AutoSavedGameDataFilePath,
                            DataManager::SaveSettings());
  engine::SaveFile::SaveRecordList(vask::util::SaveKeys::CHAT_DATA_LIST, {}, DataManager::AutoSavedGameDataFilePath,
                                   DataManager::SaveSettings());

  engine::LogCapture log;
  panel_->languageDropdown->SetValue(DropIndexOf(vask::data::Languages::KOR));
  PopupMessage* question = CurrentPopup();
  ASSERT_NE(question, nullptr);
  question->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(CurrentPopup(), nullptr);
  EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(vask::data::Languages::KOR));
  EXPECT_FALSE(game_->autoSaveEnabled);
  EXPECT_TRUE(app_->SceneManager().IsMoving());
  const auto& file = DataManager::AutoSavedGameDataFilePath;
  EXPECT_EQ(engine::SaveFile::LoadInt(vask::util::SaveKeys::CHAT_ID, file, 0, DataManager::SaveSettings()).value,
            position);
  EXPECT_EQ(engine::SaveFile::LoadRecordList(vask::util::SaveKeys::CHAT_DATA_LIST, file, {}, DataManager::SaveSettings())
                .value.size(),
            shown.size());
  EXPECT_FALSE(log.Contains("HideBannerSpace"));
  Frame();
  EXPECT_TRUE(log.Contains("HideBannerSpace"));

  ASSERT_TRUE(StepUntil([this] { return !app_->SceneManager().IsMoving(); }));
  EXPECT_FALSE(game_->Owner()->ActiveSelf());
  EXPECT_TRUE(title_->Owner()->ActiveInHierarchy());
  EXPECT_EQ(Manager::StringTable().Lang(11).content, "설정");
}

TEST_F(SettingsTest, TheNoticeButtonAndTheCreditsControlOpenTheirWindows) {
  OpenPanel();
  panel_->noticeButton->OnProcessOnClick();
  PopupMessage* notice = CurrentPopup();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->mainText->GetText(), Manager::StringTable().Lang(72).content);
  notice->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(CurrentPopup(), nullptr);

  panel_->creditButton->OnProcessOnClick();
  StepSeconds(0.5);
  EXPECT_TRUE(game_->creditUIComponent->m_IsVisible);
  EXPECT_TRUE(game_->creditUIComponent->Owner()->ActiveInHierarchy());
  // The back key takes the credits first, then the panel.
  game_->OnEscClick();
  EXPECT_FALSE(game_->creditUIComponent->m_IsVisible);
  EXPECT_TRUE(panel_->IsOpen());
}

TEST_F(SettingsTest, TextSizeStepsThroughThreeSizesAndTheBubblesAreMeasuredAgain) {
  StepSeconds(3.0);
  OpenPanel();
  ASSERT_FALSE(chat_->SaveChatDataList().empty());
  const auto totalHeight = [this] {
    float sum = 0;
    for (const auto& entry : chat_->SaveChatDataList()) sum += entry.height;
    return sum;
  };
  const float before = totalHeight();
  EXPECT_EQ(panel_->textSizeCurrentText->GetText(), "100 %");
  const int sizes[] = {115, 130, 100};
  float last = before;
  for (int i = 0; i < 3; ++i) {
    panel_->textSizeSlider->SetValue(static_cast<float>((i + 1) % 3));
    EXPECT_EQ(ReadingComfort::TextSizePercent(), sizes[i]);
    EXPECT_EQ(engine::Preferences::GetInt("TextSizePercent", 0), sizes[i]);
    EXPECT_EQ(panel_->textSizeCurrentText->GetText(), std::to_string(sizes[i]) + " %");
    const float now = totalHeight();
    if (sizes[i] == 100)
      EXPECT_FLOAT_EQ(now, before);
    else
      EXPECT_GT(now, last) << sizes[i];
    last = now;
  }
}

TEST_F(SettingsTest, ReducedMotionCutsThePanelsSlideAndIsStored) {
  OpenPanel();
  ASSERT_FALSE(ReadingComfort::ReducedMotion());
  EXPECT_FALSE(panel_->reducedMotionCheck->ActiveSelf());
  panel_->reducedMotionButton->OnProcessOnClick();
  EXPECT_TRUE(ReadingComfort::ReducedMotion());
  EXPECT_TRUE(engine::Preferences::GetBool("ReducedMotion", false));
  EXPECT_TRUE(engine::Tweens::ReducedMotion());
  EXPECT_TRUE(panel_->reducedMotionCheck->ActiveSelf());

  panel_->Close();
  Frame();
  EXPECT_FALSE(panel_->Owner()->ActiveSelf());
  game_->m_settingButton->OnProcessOnClick();
  Frame();
  EXPECT_FLOAT_EQ(panel_->Transform().AnchoredPosition().y, 0.0f);
  EXPECT_TRUE(panel_->graphicRaycaster->Interactable());
  // The tabs cut too.
  CurrentPopup()->buttons[0]->OnProcessOnClick();
  panel_->Close();
  game_->SwitchTabView(1);
  Frame();
  EXPECT_FALSE(game_->Switching());
}

}  // namespace
}  // namespace settings_test
