// Story graphs of a chapter (successors play can take, loops, rows nothing reaches, exits to other chapters)
// and the story map drawn from one.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "story/StoryMap.h"
#include "timeline/graph/GraphLayout.h"
#include "timeline/graph/StoryGraph.h"
#include "timeline/graph/StoryMapView.h"

namespace {

namespace fs = std::filesystem;
using Timeline3::StoryNode;

ChatData Row(int num, int type, std::vector<uint32_t> next, int command1 = 0, int param1 = 0) {
  ChatData r;
  r.num = num;
  r.type = type;
  for (auto n : next) r.nextIndices.push_back(n);
  r.command1 = command1;
  r.param1 = param1;
  return r;
}

// 100 -> 110 (a two-option choice: entries 0 and 2) -> 120 or 130; 120 loops back to 110; 130 ends the
// chapter into chapter 2; 140 is reached by nothing. Entry 1 of the choice (150) is never read.
std::vector<ChatData> Chapter1() {
  return {Row(10000110, 4, {10000120, 10000150, 10000130}), Row(10000100, 0, {10000110}),
          Row(10000120, 1, {10000110}), Row(10000130, 0, {20000100, 10000999}, 3, 4), Row(10000140, 1, {10000100}),
          Row(10000150, 9, {0})};
}

TEST(StoryGraph, RowsSuccessorsExitsAndKinds) {
  auto rows = Chapter1();
  std::vector<const ChatData*> ptrs;
  for (const auto& r : rows) ptrs.push_back(&r);
  auto g = Timeline3::BuildStoryGraph(1, ptrs, [](int id) { return id == 10000120 ? std::string("Hello;there") : std::string(); }, 300, 100);
  ASSERT_EQ(g.nodes.size(), 7u);
  EXPECT_EQ(g.nodes[0].index, 10000100);  // the chapter's first row leads
  EXPECT_EQ(g.nodes[1].index, 10000110);
  EXPECT_EQ(g.nodes[1].childIndexList, (std::vector<int>{10000120, 10000130}));
  EXPECT_EQ(g.nodes[3].childIndexList, (std::vector<int>{20000100}));  // 10000999 names no row
  EXPECT_EQ(g.nodes.back().index, 20000100);
  EXPECT_EQ(g.info[20000100].kind, StoryNode::Kind::Exit);
  EXPECT_EQ(g.info[10000110].kind, StoryNode::Kind::Choice);
  EXPECT_EQ(g.info[10000130].kind, StoryNode::Kind::Outcome);
  EXPECT_EQ(g.info[10000100].kind, StoryNode::Kind::Message);
  EXPECT_EQ(g.info[10000120].label, "10000120  NormalDialog\nHello");

  Timeline3::GraphLayout layout;
  layout.SetConfig(Timeline3::StoryMapConfig(false));
  layout.Load(g.nodes, Timeline3::GraphLayout::Depth::BreadthFirst);
  EXPECT_EQ(layout.Find(10000120)->groupIndex, 3);
  EXPECT_EQ(layout.Find(20000100)->groupIndex, 4);
  // 140 and the never-read 150 form the last group, marked.
  EXPECT_TRUE(layout.Unreached(10000140));
  EXPECT_TRUE(layout.Unreached(10000150));
  EXPECT_EQ(layout.Find(10000140)->groupIndex, 5);
  EXPECT_FALSE(layout.Unreached(10000130));
}

bool HasColour(SDL_Surface* s, uint8_t r, uint8_t g, uint8_t b) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  bool found = false;
  for (int y = 0; y < c->h && !found; ++y)
    for (int x = 0; x < c->w && !found; ++x) {
      uint8_t pr, pg, pb, pa;
      SDL_GetRGBA(static_cast<uint32_t*>(c->pixels)[y * (c->pitch / 4) + x], c->format, &pr, &pg, &pb, &pa);
      found = std::abs(pr - r) <= 4 && std::abs(pg - g) <= 4 && std::abs(pb - b) <= 4;
    }
  SDL_FreeSurface(c);
  return found;
}

TEST(StoryMap, WritesTheChapterAsAPicture) {
  fs::path dir = fs::path(TL_BUILD_DIR) / "test-tmp" / ("storymap-" + std::to_string(::getpid()));
  fs::create_directories(dir / "src" / "chapters");
  std::ofstream(dir / "src" / "chapters" / "chapter1.tsv")
      << "num\tposition\ttype\tnextIndices\tcommand1\tparam1\tvalue1\tdelay\tkor\teng\tcns\n"
         "10000100\tCenter\tBlank\t10000110\tNone\tNone\t\t0\n"
         "10000110\tRight\tSelect\t10000120,0,10000130\tNone\tNone\tFREE,FREE\t0\t가/나\tA/B\t甲/乙\n"
         "10000120\tLeft\tNormalDialog\t10000110\tNone\tNone\t\t1\t다시\tAgain\t再\n"
         "10000130\tCenter\tBlank\t0\tShow\tEnd\t8001\t0\n"
         "10000140\tLeft\tNormalDialog\t10000100\tNone\tNone\t\t1\t아무도\tNobody\t没人\n";
  story::MapOptions o;
  o.path = (dir / "src").string();
  o.chapter = 1;
  o.out = (dir / "map.png").string();
  o.resources = TL_SOURCE_DIR "/content/resources";
  ASSERT_EQ(story::MapCommand(o), 0);
  SDL_Surface* picture = IMG_Load(o.out.c_str());
  ASSERT_NE(picture, nullptr);
  // Cards 440 wide, one group per row: the picture is at least the 1200-unit title width at half scale.
  EXPECT_EQ(picture->w, 600);
  EXPECT_GT(picture->h, 5 * 110 / 2);
  EXPECT_TRUE(HasColour(picture, 0xFF, 0xC8, 0x57));  // the choice's edge
  EXPECT_TRUE(HasColour(picture, 0xFF, 0x6B, 0x6B));  // the unreached row's edge
  EXPECT_TRUE(HasColour(picture, 0x6B, 0xE3, 0xA4));  // the ending's edge
  SDL_FreeSurface(picture);

  o.chapter = 3;
  EXPECT_EQ(story::MapCommand(o), 1);  // a chapter without rows
  fs::remove_all(dir);
}

}  // namespace
