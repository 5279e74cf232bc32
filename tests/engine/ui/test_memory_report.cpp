// The memory report: resident memory grouped by the kind of mapping it belongs to, and the line the game
// logs at the title.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/MemoryReport.h"

namespace engine {
namespace {

// Each mapping opens with an address line, and the Rss line below it counts towards that mapping's
// group. Size and Pss stand in the sample to show that they are not added.
TEST(MemoryReportTest, ResidentMemoryIsGroupedByWhatItBelongsTo) {
  const std::string smaps =
      "55d0c0a00000-55d0c0c00000 rw-p 00000000 00:00 0                          [heap]\n"
      "Size:               2048 kB\n"
      "Rss:                1500 kB\n"
      "Pss:                1500 kB\n"
      "7f0000000000-7f0000100000 rw-p 00000000 00:00 0 \n"
      "Rss:                 500 kB\n"
      "7f0000100000-7f0003000000 r-xp 00000000 08:01 1234                       /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1\n"
      "Rss:               40000 kB\n"
      "7f0003000000-7f0003100000 r-xp 00000000 08:01 1235                       /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so\n"
      "Rss:                9000 kB\n"
      "7f0003100000-7f0003200000 r--p 00000000 08:01 1236                       /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc\n"
      "Rss:                6000 kB\n"
      "7f0003200000-7f0003300000 r-xp 00000000 08:01 1237                       /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0.2600.5\n"
      "Rss:                1200 kB\n"
      "VmFlags: rd ex mr mw me sd \n"
      "7f0003300000-7f0003400000 r--p 00000000 08:01 1238                       /tmp/with space/threadlight.log\n"
      "Rss:                  12 kB\n"
      "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0                          [stack]\n"
      "Rss:                 100 kB\n";
  // The heap, the unnamed mapping and the stack make "ours": 1500 + 500 + 100 = 2100 kB. libLLVM
  // counts with the dri library as GL driver: 40000 + 9000 = 49000 kB.
  std::vector<MemoryShare> shares = GroupResidentMemory(smaps);
  struct Expected {
    const char* what;
    double kilobytes;
  } expected[] = {{"ours", 2100}, {"GL driver", 49000}, {"fonts", 6000}, {"libraries", 1200}, {"other files", 12}};
  // The sizes must match before the loop indexes expected by shares. The comparison goes by
  // position, so the order of the groups is checked too, and it is not by size.
  ASSERT_EQ(shares.size(), std::size(expected));
  for (size_t i = 0; i < shares.size(); ++i) {
    EXPECT_EQ(shares[i].what, expected[i].what);
    EXPECT_DOUBLE_EQ(shares[i].kilobytes, expected[i].kilobytes) << shares[i].what;
  }
  EXPECT_TRUE(GroupResidentMemory("").empty());
  // An Rss line without a number, under no mapping, adds no group, not even one of zero.
  EXPECT_TRUE(GroupResidentMemory("not smaps at all\nRss: twelve\n").empty());
}

TEST(MemoryReportTest, TheLineCountsThisProcess) {
  std::string line = MemoryReportLine();
  // The amounts differ from run to run, so only the labels are checked. The picture counts are
  // exact, which needs a sprite library left empty by earlier tests.
  ASSERT_EQ(line.rfind("Memory: RSS ", 0), 0u) << line;
  EXPECT_NE(line.find("ours "), std::string::npos) << line;
  EXPECT_NE(line.find("(pictures: 0 textures 0.0, 0 decoded 0.0)"), std::string::npos) << line;
  EXPECT_NE(line.find("libraries "), std::string::npos) << line;
}

TEST(MemoryReportTest, PicturesCountTheirPixelsAndTheirTextures) {
  test::UiFixture ui(100, 100);
  auto sprite = std::make_shared<Sprite>("dot", test::MakeSurface(10, 20, [](int, int) { return 0xFFFFFFFFu; }));
  SpriteLibrary::Get().AddAtlas("Test").Add(sprite);
  SpriteLibrary::Memory m = SpriteLibrary::Get().HeldMemory();
  EXPECT_EQ(m.decoded, 1);
  // 10 × 20 pixels of 4 bytes are 800 bytes. No texture is counted until Texture is first called
  // with a renderer.
  EXPECT_EQ(m.pixelBytes, 10u * 20 * 4);
  EXPECT_EQ(m.textures, 0);
  ASSERT_NE(sprite->Texture(ui.window.Renderer()), nullptr);
  m = SpriteLibrary::Get().HeldMemory();
  EXPECT_EQ(m.textures, 1);
  EXPECT_EQ(m.textureBytes, 10u * 20 * 4);
  // 800 bytes round to 0.0 in the line, so only the counts show the picture.
  EXPECT_NE(MemoryReportLine().find("(pictures: 1 textures 0.0, 1 decoded 0.0)"), std::string::npos);
  // The fixture's destructor calls Close again, so a second Close must do no harm.
  ui.window.Close();  // the texture goes with its renderer
  EXPECT_EQ(SpriteLibrary::Get().HeldMemory().textures, 0);
}

}  // namespace
}  // namespace engine
