// Sprite lookup across atlas folders, atlas.json borders, loose pictures, and refused names.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

class SpriteLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteLibrary::ResetForTests();
    Png("Atlas/Chat/bubble_left.png", 40, 30);
    Png("Atlas/Chat/portrait_01.png", 8, 8);
    Png("Atlas/Icons/ticket.png", 16, 12);
    Png("Atlas/Icons/bubble_left.png", 2, 2);  // the same name in a later atlas
    Png("Images/cover.png", 20, 10);
    folder.Write("Atlas/Chat/atlas.json",
                 R"({"sprites": {"bubble_left": {"border": [12, 10, 14, 16], "pivot": [0, 1]},
                                 "ghost": {"border": [1, 1, 1, 1]}}})");
    SpriteLibrary::Get().SetResourcesRoot(folder.Path());
  }
  void TearDown() override { SpriteLibrary::ResetForTests(); }

  void Png(const std::string& rel, int w, int h) {
    folder.Write(rel, "");
    SDL_Surface* s = test::MakeSurface(w, h, [](int, int) -> uint32_t { return 0x336699FF; });
    IMG_SavePNG(s, (folder.Path() + "/" + rel).c_str());
    SDL_FreeSurface(s);
  }

  // A valid header (40 x 30) followed by garbage: the size is known, the pixels are not.
  void TornPng(const std::string& rel) {
    std::string png;
    {
      std::ifstream in(folder.Path() + "/Atlas/Chat/bubble_left.png", std::ios::binary);
      png.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(png.size(), 40u);
    folder.Write(rel, png.substr(0, 33) + std::string(64, '\x5a'));
  }

  test::TempFolder folder{"ui-sprites"};
};

TEST_F(SpriteLibraryTest, FindsByNamePathAndLoosePicture) {
  SpriteLibrary& lib = SpriteLibrary::Get();
  LogCapture log;
  EXPECT_EQ(lib.LoadAllAtlases(), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"ghost\""));  // described, but no picture

  struct Case {
    const char* query;
    int width;  // 0: not found
  };
  const Case cases[] = {
      {"bubble_left", 40},                 // by name: the first atlas that has it
      {"Atlas/Icons/bubble_left", 2},      // by path: that atlas
      {"Atlas/Icons/ticket.png", 16},
      {"Story/Images/ticket", 16},         // a name after the last "/"
      {"cover", 20},                       // a loose picture under Images/
      {"Images/cover", 20},
      {"nothing", 0},
      {"Atlas/Nope/ticket", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto sprite = lib.Find(c.query);
    if (c.width == 0) {
      EXPECT_EQ(sprite, nullptr);
    } else {
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->Width(), c.width);
    }
  }
  auto bubble = lib.Find("bubble_left");
  ASSERT_TRUE(bubble);
  EXPECT_TRUE(bubble->HasBorder());
  EXPECT_FLOAT_EQ(bubble->Border()[0], 12);
  EXPECT_FLOAT_EQ(bubble->Border()[3], 16);
  EXPECT_FLOAT_EQ(bubble->PivotY(), 1);
  EXPECT_FALSE(lib.Find("portrait_01")->HasBorder());
}

// Atlases of full-screen pictures are listed at once but decoded only when a picture is used; the texture
// then holds the pixels, and the file is read again only if the pixels are asked for.
TEST_F(SpriteLibraryTest, PicturesAreDecodedOnFirstUseAndLetGoOnceDrawn) {
  SpriteLibrary& lib = SpriteLibrary::Get();
  auto sprite = lib.Find("Atlas/Chat/bubble_left");
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->IsDecoded());
  EXPECT_EQ(sprite->Width(), 40);
  EXPECT_EQ(sprite->Height(), 30);

  ASSERT_NE(sprite->Surface(), nullptr);
  EXPECT_TRUE(sprite->IsDecoded());
  EXPECT_EQ(sprite->Surface()->w, 40);

  test::UiFixture ui(64, 64);
  SpriteLibrary::Get().SetResourcesRoot(folder.Path());
  auto drawn = SpriteLibrary::Get().Find("Atlas/Chat/portrait_01");
  ASSERT_TRUE(drawn);
  ASSERT_NE(drawn->Texture(ui.window.Renderer()), nullptr);
  EXPECT_FALSE(drawn->IsDecoded());
  ASSERT_NE(drawn->Surface(), nullptr) << "the pixels can still be had after the texture took them";
  EXPECT_EQ(drawn->Surface()->h, 8);
}

TEST_F(SpriteLibraryTest, APictureWhoseBodyIsBrokenFailsWhenUsedAndIsLoggedOnce) {
  TornPng("Atlas/Broken/torn.png");
  LogCapture log;
  auto torn = SpriteLibrary::Get().Find("Atlas/Broken/torn");
  ASSERT_TRUE(torn);
  EXPECT_EQ(torn->Width(), 40);
  EXPECT_EQ(torn->Surface(), nullptr);
  EXPECT_EQ(torn->Surface(), nullptr);
  EXPECT_EQ(log.Count("cannot read"), 1u);
}

// A picture decoded ahead on a worker is what its first use gets: the same pixels, or for a broken file the
// same one log line, told where it is used. Only a picture read from a file and not in memory is decoded
// ahead, once; pixels decoded ahead that no use takes go with the idle sweep.
TEST_F(SpriteLibraryTest, APictureDecodedAheadIsWhatItsFirstUseGets) {
  TornPng("Atlas/Broken/torn.png");
  SpriteLibrary& lib = SpriteLibrary::Get();
  LogCapture log;
  ASSERT_TRUE(lib.DecodeAhead("Atlas/Chat/bubble_left"));
  ASSERT_TRUE(lib.DecodeAhead("Atlas/Broken/torn"));
  EXPECT_FALSE(lib.DecodeAhead("nothing"));
  auto bubble = lib.Find("bubble_left");
  auto torn = lib.Find("torn");
  ASSERT_TRUE(bubble && torn);
  EXPECT_FALSE(bubble->IsDecoded());
  EXPECT_FALSE(bubble->DecodeAhead()) << "one decode at a time";

  SDL_Surface* pixels = bubble->Surface();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->w, 40);
  EXPECT_EQ(pixels->h, 30);
  EXPECT_EQ(pixels->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_TRUE(test::Near(test::PixelAt(pixels, 39, 29), 0x33, 0x66, 0x99));
  EXPECT_EQ(log.Count("cannot read"), 0u);
  EXPECT_EQ(torn->Surface(), nullptr);
  EXPECT_EQ(torn->Surface(), nullptr);
  EXPECT_EQ(log.Count("cannot read"), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "torn.png"));

  EXPECT_FALSE(bubble->DecodeAhead()) << "in memory already";
  EXPECT_FALSE(torn->DecodeAhead()) << "known to fail";
  Sprite inMemory("in memory", test::MakeSurface(2, 2, [](int, int) -> uint32_t { return 0xFFFFFFFF; }));
  EXPECT_FALSE(inMemory.DecodeAhead());

  bubble->ReleasePixels();
  auto untaken = lib.Find("portrait_01");
  ASSERT_TRUE(untaken && untaken->DecodeAhead());
  for (int i = 0; i < 400; ++i) Runtime::Step(1.0 / 60);
  EXPECT_EQ(lib.ReleaseIdleTextures(300), 1);
  EXPECT_EQ(lib.ReleaseIdleTextures(300), 0);
  ASSERT_NE(untaken->Surface(), nullptr) << "read from its file when used later";
  EXPECT_EQ(untaken->Surface()->w, 8);
}

// Whether a picture is opaque comes from its file's header: no alpha in its colour type and no tRNS chunk
// before the pixels.
TEST_F(SpriteLibraryTest, APicturesHeaderTellsWhetherItIsOpaque) {
  auto save = [&](const std::string& rel, Uint32 format) {
    folder.Write(rel, "");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, format);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0x33, 0x66, 0x99, 0xFF));
    IMG_SavePNG(s, (folder.Path() + "/" + rel).c_str());
    SDL_FreeSurface(s);
  };
  save("Atlas/Looks/rgb.png", SDL_PIXELFORMAT_RGB888);
  save("Atlas/Looks/rgba.png", SDL_PIXELFORMAT_ARGB8888);
  std::string rgb;
  {
    std::ifstream in(folder.Path() + "/Atlas/Looks/rgb.png", std::ios::binary);
    rgb.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(rgb.size(), 33u);
  ASSERT_EQ(rgb[25], 2) << "an RGB picture";
  // A transparent colour named after the header (its CRC is not looked at).
  folder.Write("Atlas/Looks/keyed.png", rgb.substr(0, 33) + std::string("\0\0\0\6tRNS\0\0\0\0\0\0" "CRC!", 18) +
                                            rgb.substr(33));
  struct Case {
    const char* name;
    bool opaque;
  };
  for (const Case& c : {Case{"Atlas/Looks/rgb", true}, Case{"Atlas/Looks/rgba", false}, Case{"Atlas/Looks/keyed", false},
                        Case{"Atlas/Chat/bubble_left", false}}) {
    auto sprite = SpriteLibrary::Get().Find(c.name);
    ASSERT_TRUE(sprite) << c.name;
    EXPECT_EQ(sprite->Opaque(), c.opaque) << c.name;
  }
  Sprite inMemory("in memory", test::MakeSurface(2, 2, [](int, int) -> uint32_t { return 0xFFFFFFFF; }));
  EXPECT_FALSE(inMemory.Opaque());
}

// An opaque picture tinted black is drawn as a black fill without its pixels, the same bytes as the picture
// drawn black: at a scale, partly off the output, at places between pixels.
TEST_F(SpriteLibraryTest, AnOpaquePictureTintedBlackIsAFillOfTheSameBytes) {
  auto save = [&](const std::string& rel, Uint32 format) {
    folder.Write(rel, "");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, format);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        SDL_Rect dot{x, y, 1, 1};
        SDL_FillRect(s, &dot, SDL_MapRGBA(s->format, static_cast<Uint8>(x * 8), static_cast<Uint8>(y * 12), 0x80, 0xFF));
      }
    IMG_SavePNG(s, (folder.Path() + "/" + rel).c_str());
    SDL_FreeSurface(s);
  };
  save("Atlas/Looks/opaque.png", SDL_PIXELFORMAT_RGB888);
  save("Atlas/Looks/alpha.png", SDL_PIXELFORMAT_ARGB8888);
  struct Case {
    Vector2 position, size;
    bool coversAll;
  };
  const Case cases[] = {
      {{100, 200}, {600, 400}, false},                // scaled
      {{-130.3f, 97.6f}, {1250.7f, 700.2f}, false},  // partly off the output
      {{310.5f, 1210.4f}, {20.2f, 20.7f}, false},    // smaller than the picture, between pixels
      {{-60, -60}, {1200, 2040}, true},              // all of it, as a title at 1.08
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position.x << "," << c.position.y);
    std::vector<uint32_t> frames[2];
    for (int k = 0; k < 2; ++k) {
      test::UiFixture ui(360, 640);
      SpriteLibrary::Get().SetResourcesRoot(folder.Path());
      auto sprite = SpriteLibrary::Get().Find(k == 0 ? "Atlas/Looks/opaque" : "Atlas/Looks/alpha");
      ASSERT_TRUE(sprite);
      ASSERT_EQ(sprite->Opaque(), k == 0);
      GameObject* under = GameObject::Create("Under");
      under->Transform().SetAnchors({0, 0}, {1, 1});
      under->Transform().SetSizeDelta({0, 0});
      under->AddComponent<Image>()->SetColor({1, 1, 1, 1});
      GameObject* o = GameObject::Create("Picture");
      o->Transform().SetAnchors({0, 0}, {0, 0});
      o->Transform().SetPivot({0, 0});
      o->Transform().SetAnchoredPosition(c.position);
      o->Transform().SetSizeDelta(c.size);
      Image* image = o->AddComponent<Image>();
      image->SetSprite(sprite);
      image->SetColor({0, 0, 0, 1});
      auto frame = ui.Frame();
      const auto* px = static_cast<const uint32_t*>(frame->pixels);
      frames[k].assign(px, px + frame->h * (frame->pitch / 4));
      if (k == 0) {
        EXPECT_FALSE(sprite->IsDecoded());
        EXPECT_EQ(sprite->TextureBytes(), 0u) << "no texture made";
        // Once its tint is not black, it is drawn from its pixels.
        image->SetColor({0.5f, 0.5f, 0.5f, 1});
        ui.Frame();
        EXPECT_GT(sprite->TextureBytes(), 0u);
      }
    }
    EXPECT_EQ(frames[0], frames[1]);
    const long black = std::count(frames[0].begin(), frames[0].end(), 0xFF000000u);
    if (c.coversAll)
      EXPECT_EQ(black, static_cast<long>(frames[0].size()));
    else
      EXPECT_TRUE(black > 0 && black < static_cast<long>(frames[0].size())) << "the picture and what lies under it show";
  }
}

TEST_F(SpriteLibraryTest, TexturesOfPicturesNoLongerDrawnAreLetGo) {
  test::UiFixture ui(64, 64);
  SpriteLibrary& lib = SpriteLibrary::Get();
  lib.SetResourcesRoot(folder.Path());
  SDL_Renderer* renderer = ui.window.Renderer();
  auto kept = lib.Find("Atlas/Chat/bubble_left");
  auto left = lib.Find("Atlas/Chat/portrait_01");
  ASSERT_TRUE(kept && left);
  SDL_Surface* pixels = test::MakeSurface(4, 4, [](int, int) -> uint32_t { return 0xFFFFFFFF; });
  auto generated = std::make_shared<Sprite>("generated", pixels);
  lib.AddAtlas("Made").Add(generated);
  ASSERT_TRUE(kept->Texture(renderer) && left->Texture(renderer) && generated->Texture(renderer));

  for (int i = 0; i < 400; ++i) {
    Runtime::Step(1.0 / 60);
    kept->Texture(renderer);  // still on screen
  }
  EXPECT_EQ(lib.ReleaseIdleTextures(300), 1);
  EXPECT_EQ(lib.ReleaseIdleTextures(300), 0) << "only once";
  ASSERT_NE(left->Texture(renderer), nullptr) << "made again from its file when drawn again";
  EXPECT_NE(generated->Surface(), nullptr) << "a picture made in memory keeps what it has";
}

// Pictures read from a file or made in code give back their texture when no frame drew them for a while, and
// the next draw makes it again with the same pixels.
TEST_F(SpriteLibraryTest, ALetGoPictureIsMadeAgainWhenDrawnAndDrawsTheSame) {
  test::UiFixture ui;
  SpriteLibrary& lib = SpriteLibrary::Get();
  lib.SetResourcesRoot(folder.Path());
  int made = 0;
  auto checks = [](int x, int y) -> uint32_t { return (x + y) % 2 ? 0xFF8000FF : 0x0040C0FF; };
  auto inCode = std::make_shared<Sprite>("checks", [&] { return ++made, test::MakeSurface(4, 4, checks); }, 4, 4);
  EXPECT_TRUE(inCode->CanRemake());
  EXPECT_FALSE(inCode->IsDecoded());
  lib.Track(inCode);
  auto fromFile = lib.Find("Atlas/Chat/bubble_left");
  ASSERT_TRUE(fromFile);

  auto place = [](const char* name, float x, std::shared_ptr<Sprite> sprite) {
    GameObject* o = GameObject::Create(name);
    o->Transform().SetAnchors({0, 0}, {0, 0});
    o->Transform().SetPivot({0, 0});
    o->Transform().SetAnchoredPosition({x, 0});
    o->Transform().SetSizeDelta({32, 32});
    o->AddComponent<Image>()->SetSprite(std::move(sprite));
    return o;
  };
  GameObject* a = place("InCode", 0, inCode);
  GameObject* b = place("FromFile", 32, fromFile);
  auto pixels = [](SDL_Surface* s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) out.push_back(static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
    return out;
  };
  const auto first = pixels(ui.Frame().get());
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(inCode->IsDecoded()) << "the texture holds the pixels";
  EXPECT_TRUE(test::Near(test::PixelAt(ui.Frame().get(), 0, 0), 0x00, 0x40, 0xC0));

  a->SetActive(false);
  b->SetActive(false);
  for (int i = 0; i < 400; ++i) Runtime::Step(1.0 / 60);
  EXPECT_EQ(lib.ReleaseIdleTextures(300), 2);
  a->SetActive(true);
  b->SetActive(true);
  ui.renderer.Invalidate();
  EXPECT_EQ(pixels(ui.Frame().get()), first);
  EXPECT_EQ(made, 2);

  // A sprite handed to Track goes when its owners let go; the sweep forgets it.
  a->GetComponent<Image>()->SetSprite(nullptr);
  inCode.reset();
  b->SetActive(false);
  for (int i = 0; i < 400; ++i) Runtime::Step(1.0 / 60);
  EXPECT_EQ(lib.ReleaseIdleTextures(300), 1);  // the file's picture only

  // Pixels that cannot be made again are kept.
  auto failing = std::make_shared<Sprite>("never", [] { return static_cast<SDL_Surface*>(nullptr); }, 4, 4);
  LogCapture log;
  EXPECT_EQ(failing->Surface(), nullptr);
  EXPECT_EQ(failing->Surface(), nullptr);
  EXPECT_EQ(log.Count("cannot make never"), 1u);
}

TEST_F(SpriteLibraryTest, NamesThatLeaveTheirFolderAreRefused) {
  LogCapture log;
  EXPECT_EQ(SpriteLibrary::Get().LoadAtlas("../Atlas/Chat"), nullptr);
  EXPECT_EQ(SpriteLibrary::Get().Find("Atlas/../Images/cover"), nullptr);
  EXPECT_TRUE(log.Contains("refused"));
  EXPECT_EQ(SpriteLibrary::Get().LoadAtlas("Missing"), nullptr);
  EXPECT_TRUE(log.Contains("no atlas folder"));
}

}  // namespace
}  // namespace engine
