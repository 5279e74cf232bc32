// Rounded copies of pictures: corners cut into the copy's alpha, one copy per picture and radius, pixels made
// when first drawn, let go by the idle sweep and made again the same.
#include <gtest/gtest.h>

#include <vector>

#include "chat/cells/RoundedSprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"

namespace {

namespace cells = vask::UIExtension::ChatUIComponentExtension;
using engine::test::Near;
using engine::test::PixelAt;

// Fills a 200 × 100 PNG with one colour at a fixed path, so a second call replaces the picture
// under the same name. The lowest byte is red: 0xFF0000FF is the picture later seen as 255, 0, 0.
void WritePicture(const engine::test::TempFolder& folder, uint32_t rgba) {
  const std::string path = folder.Write("Atlas/Pics/photo.png", "");
  SDL_Surface* s = engine::test::MakeSurface(200, 100, [rgba](int, int) { return rgba; });
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

// Copies the 200 × 100 pixels that the picture covers, so that two frames can be compared whole.
// The pitch counts bytes and may include padding, so it is divided by 4 to step over rows of
// 32-bit pixels.
std::vector<uint32_t> Region(SDL_Surface* s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) out.push_back(static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
  return out;
}

TEST(RoundedSpriteTest, TheCopyIsMadeWhenDrawnLetGoWhenIdleAndMadeAgainTheSame) {
  engine::test::TempFolder folder("rounded-sprite");
  engine::test::UiFixture ui;
  WritePicture(folder, 0xFFFFFFFF);
  engine::SpriteLibrary::Get().SetResourcesRoot(folder.Path());
  auto source = engine::SpriteLibrary::Get().Find("Atlas/Pics/photo");
  ASSERT_TRUE(source);
  auto rounded = cells::RoundedSprite(source, 40);
  ASSERT_TRUE(rounded);
  ASSERT_NE(rounded, source);
  EXPECT_EQ(cells::RoundedSprite(source, 40), rounded) << "one copy per picture and radius";
  EXPECT_NE(cells::RoundedSprite(source, 20), rounded);
  EXPECT_EQ(cells::RoundedSprite(source, 0), source) << "no corners, no copy";
  EXPECT_FALSE(rounded->IsDecoded());
  EXPECT_FALSE(source->IsDecoded()) << "nothing is decoded before the copy is drawn";

  // Placed at its own size in the frame's corner, so frame pixels match picture pixels. With
  // radius 40 the pixel (2, 2) lies about 54 from the arc's centre at (40, 40) and is cut, while
  // (100, 2) is on the straight edge between x = 40 and x = 160.
  engine::GameObject* photo = engine::GameObject::Create("Photo");
  photo->Transform().SetAnchors({0, 0}, {0, 0});
  photo->Transform().SetPivot({0, 0});
  photo->Transform().SetSizeDelta({200, 100});
  photo->AddComponent<engine::Image>()->SetSprite(rounded);
  auto frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 2, 2), 0x12, 0x18, 0x29)) << "a cut corner shows the background";
  EXPECT_TRUE(Near(PixelAt(frame.get(), 100, 2), 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 100, 50), 255, 255, 255));
  const auto first = Region(frame.get());
  EXPECT_FALSE(source->IsDecoded()) << "pixels decoded only to be copied went at once";
  EXPECT_FALSE(rounded->IsDecoded()) << "the texture holds the copy";

  photo->SetActive(false);
  // 400 steps outlast the 300 given to the sweep below, and the one texture it lets go is the
  // drawn copy's.
  for (int i = 0; i < 400; ++i) engine::Runtime::Step(1.0 / 60);
  EXPECT_EQ(engine::SpriteLibrary::Get().ReleaseIdleTextures(300), 1);
  photo->SetActive(true);
  ui.renderer.Invalidate();
  EXPECT_EQ(Region(ui.Frame().get()), first);

  // Another picture under the same name, as after the library was emptied, gets a copy of its own.
  engine::SpriteLibrary::ResetForTests();
  WritePicture(folder, 0xFF0000FF);
  engine::SpriteLibrary::Get().SetResourcesRoot(folder.Path());
  auto red = engine::SpriteLibrary::Get().Find("Atlas/Pics/photo");
  ASSERT_TRUE(red);
  auto redCopy = cells::RoundedSprite(red, 40);
  // The test still holds the old copy, so its address cannot be reused and a differing pointer
  // means a new object.
  EXPECT_NE(redCopy, rounded);
  photo->GetComponent<engine::Image>()->SetSprite(redCopy);
  EXPECT_TRUE(Near(PixelAt(ui.Frame().get(), 100, 50), 255, 0, 0));
}

}  // namespace
