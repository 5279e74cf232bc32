// The title screen's parts on their own: the loading line, the picture fit and choice, the sand glass.
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "config/Define.h"
#include "core/title/LoadingText.h"
#include "data/Table.h"
#include "text/StringTable.h"
#include "core/title/SandGlass.h"
#include "core/title/TitleImage.h"
#include "engine/store/DeviceInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

namespace core_test {
namespace {

using vask::ui::Title::LoadingText;
using vask::ui::Title::SandGlass;
using vask::ui::Title::TitleImage;

TEST_F(CoreTest, TheLoadingTextCyclesOneToThreeDotsAndNeverShowsFour) {
  Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::CNS; });
  engine::GameObject* object = engine::GameObject::Create("Loading");
  auto* text = object->AddComponent<engine::Text>();
  auto* loading = object->AddComponent<LoadingText>();
  loading->loadingText = text;
  loading->SetEnable(true);
  std::vector<std::string> shown{text->GetText()};
  for (int i = 0; i < 400; ++i) {
    engine::Runtime::Step(0.05);
    if (text->GetText() != shown.back()) shown.push_back(text->GetText());
  }
  ASSERT_GE(shown.size(), 8u);
  const std::vector<std::string> expected{"加载中……", "加载中…….", "加载中……..", "加载中……...",
                                          "加载中…….", "加载中……..", "加载中……...", "加载中……."};
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 8), expected);
  for (const std::string& line : shown) EXPECT_EQ(line.find("...."), std::string::npos) << line;

  loading->SetEnable(false);
  EXPECT_FALSE(object->ActiveSelf());
  const std::string last = text->GetText();
  object->SetActive(true);
  engine::Runtime::StepFrames(30, 0.05);
  EXPECT_EQ(text->GetText(), last);
  // Enabled again, it starts from no dots.
  loading->SetEnable(true);
  EXPECT_EQ(text->GetText(), "加载中……");
  Manager::StringTable::SetLanguageSource({});
}

TEST_F(CoreTest, TheLoadingLineIsInTheLanguageOfThePlayerOnceTheInterfaceTextsAreRead) {
  Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::ENG; });
  // Early in the boot the interface texts are not read yet: the dots alone, never the Chinese line.
  EXPECT_EQ(LoadingText::TextFor(2), "..");
  ::Language row;
  row.num = vask::global::Define::TXT_TITLE_LOADING;
  row.kor = "불러오는 중";
  row.eng = "Loading";
  row.cns = "加载中……";
  Table::Language().Add(std::move(row));
  EXPECT_EQ(LoadingText::TextFor(2), "Loading..");
  Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::KOR; });
  EXPECT_EQ(LoadingText::TextFor(1), "불러오는 중.");
  Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::CNS; });
  EXPECT_EQ(LoadingText::TextFor(3), "加载中……...");
  Manager::StringTable::SetLanguageSource({});
}

TEST(TitleFit, ThePictureCoversTheAreaAndIsCroppedInOneDirection) {
  struct Case {
    engine::Vector2 picture, area, expected;
  };
  const Case cases[] = {
      {{1080, 1920}, {1080, 1920}, {1080, 1920}},  // same proportion
      {{1080, 1920}, {1440, 1920}, {1440, 2560}},  // wider screen: full width, cropped top and bottom
      {{1080, 1920}, {1080, 2400}, {1350, 2400}},  // taller screen: full height, cropped at the sides
      {{2000, 1000}, {1080, 1920}, {3840, 1920}},  // landscape picture on a portrait screen
      {{500, 500}, {1080, 1920}, {1920, 1920}},
  };
  for (const Case& c : cases) {
    const engine::Vector2 size = TitleImage::FitSize(c.picture, c.area);
    EXPECT_FLOAT_EQ(size.x, c.expected.x) << c.area.x << "x" << c.area.y;
    EXPECT_FLOAT_EQ(size.y, c.expected.y) << c.area.x << "x" << c.area.y;
    EXPECT_GE(size.x + 1e-3f, c.area.x);
    EXPECT_GE(size.y + 1e-3f, c.area.y);
  }
}

TEST(TitleImageName, EachOfferedLanguageHasItsPictureAndTheOthersTheCommonOne) {
  using vask::data::Languages;
  EXPECT_EQ(TitleImage::SpriteNameFor(Languages::KOR), "title_KOR");
  EXPECT_EQ(TitleImage::SpriteNameFor(Languages::ENG), "title_ENG");
  EXPECT_EQ(TitleImage::SpriteNameFor(Languages::CNS), "title_CNS");
  for (Languages other : {Languages::JPN, Languages::CNT, Languages::THA, Languages::NONE})
    EXPECT_EQ(TitleImage::SpriteNameFor(other), "title");
}

// The picture the app decodes while the window opens is the one the first frame of a first start shows.
TEST_F(CoreTest, TheTitlePictureDecodedAheadIsTheOneAFirstStartShows) {
  struct DeviceLanguage {
    DeviceLanguage() { engine::DeviceInfo::SetSystemLanguageOverride(std::string("zh_CN.UTF-8")); }
    ~DeviceLanguage() { engine::DeviceInfo::SetSystemLanguageOverride(std::nullopt); }
  } device;
  const std::string picture = TitleImage::PictureOnThisDevice();
  EXPECT_EQ(picture, "Atlas/UI/title_CNS");
  ASSERT_TRUE(engine::SpriteLibrary::Get().DecodeAhead(picture));
  LoadMain();
  engine::Runtime::Step(kFrame);
  TitleImage* title = title_->title;
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->image->Sprite(), nullptr);
  EXPECT_EQ(title->image->Sprite(), engine::SpriteLibrary::Get().Find(picture));
  EXPECT_NE(title->image->Sprite()->Surface(), nullptr);
}

TEST_F(CoreTest, AfterARestartTheTitleShowsThePictureOfTheLanguage) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  TitleImage* title = title_->title;
  ASSERT_NE(title, nullptr);
  for (auto [language, sprite] : {std::pair{vask::data::Languages::KOR, "title_KOR"},
                                  std::pair{vask::data::Languages::JPN, "title"},
                                  std::pair{vask::data::Languages::CNS, "title_CNS"}}) {
    DataManager::SetLanguageSetting(static_cast<int>(language));
    title_->Ready();
    ASSERT_NE(title->image->Sprite(), nullptr);
    EXPECT_EQ(title->image->Sprite()->Name(), sprite);
  }
}

TEST_F(CoreTest, TheSandGlassSpinsUntilItEndsThenRestsAndHides) {
  engine::GameObject* object = engine::GameObject::Create("SandGlass");
  engine::GameObject* iconObject = engine::GameObject::Create("Icon", object);
  auto* icon = iconObject->AddComponent<engine::Image>();
  auto* glass = object->AddComponent<SandGlass>();
  glass->icon = icon;
  glass->Begin();
  engine::Runtime::StepFrames(15, kFrame);
  EXPECT_TRUE(glass->IsSpinning());
  const float mid = icon->Transform().Rotation();
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 360.0f);
  // Past one turn it starts the next from the start.
  engine::Runtime::StepFrames(60, kFrame);
  EXPECT_TRUE(glass->IsSpinning());
  EXPECT_LT(icon->Transform().Rotation(), 360.0f);

  glass->End();
  EXPECT_FALSE(glass->IsSpinning());
  EXPECT_FLOAT_EQ(icon->Transform().Rotation(), 0.0f);
  EXPECT_FALSE(object->ActiveSelf());
  engine::Runtime::StepFrames(30, kFrame);
  EXPECT_FLOAT_EQ(icon->Transform().Rotation(), 0.0f);
}

// The boot chain and the opening run independently; which ends first is set here by the opening's length.
TEST_F(CoreTest, TheOpeningShowsTheLoadingPresentationThenTheReadyLinesReplaceIt) {
  LoadMain();
  title_->title->openingSeconds = 0.3f;  // over before the shared tables are read (they take over a second)
  StepSeconds(0.1);
  EXPECT_FALSE(title_->rootMessageTexts->ActiveSelf());
  ASSERT_TRUE(StepUntil([this] { return title_->rootMessageTexts->ActiveSelf(); }, 3.0));
  EXPECT_FALSE(app_->BootComplete());
  EXPECT_TRUE(title_->loadingText->Owner()->ActiveSelf());
  EXPECT_TRUE(title_->loadingIcon->IsSpinning());
  EXPECT_FALSE(title_->continueText->Owner()->ActiveSelf());
  EXPECT_FALSE(title_->interactable);
  ASSERT_TRUE(BootToTitle());
  EXPECT_FALSE(title_->loadingText->Owner()->ActiveSelf());
  EXPECT_FALSE(title_->loadingIcon->Owner()->ActiveSelf());
  EXPECT_TRUE(title_->continueText->Owner()->ActiveSelf());
}

TEST_F(CoreTest, ABootThatEndsDuringTheOpeningShowsTheReadyLinesWhenTheOpeningEnds) {
  LoadMain();
  title_->title->openingSeconds = 3.0f;
  ASSERT_TRUE(StepUntil([this] { return app_->BootComplete(); }, 2.9));
  // Ready for the tap at once; the lines wait under the opening.
  EXPECT_TRUE(title_->interactable);
  EXPECT_FALSE(title_->rootMessageTexts->ActiveSelf());
  ASSERT_TRUE(StepUntil([this] { return title_->rootMessageTexts->ActiveSelf(); }, 3.0));
  // The opening's end keeps the ready lines: no loading presentation over them, now or later.
  for (int frame = 0; frame < 90; ++frame, Frame()) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(title_->continueText->Owner()->ActiveInHierarchy());
    ASSERT_TRUE(title_->loadingDescText->Owner()->ActiveInHierarchy());
    ASSERT_FALSE(title_->loadingText->Owner()->ActiveInHierarchy());
    ASSERT_FALSE(title_->loadingIcon->IsSpinning());
    ASSERT_FALSE(title_->loadingIcon->Owner()->ActiveInHierarchy());
  }
  EXPECT_EQ(title_->continueText->GetText(), Manager::StringTable().Lang(vask::global::Define::TAP_TO_CONTINUE).content);
  EXPECT_TRUE(title_->interactable);
}

}  // namespace
}  // namespace core_test
