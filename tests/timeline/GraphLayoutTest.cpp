// The graph view's layout as numbers: the node file, depth groups, canvas sizes, the three stackings in both
// orientations, link ordering and ports, and the lines of bent and straight links.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "timeline/graph/GraphLayout.h"

namespace Timeline3 {
namespace {

// The driving component's configuration.
Configuration Driver() {
  // The unit size is 300, the gap 200 and the margin 100 on both axes. One step between neighbours
  // is 300 + 200 = 500, and a single node needs a canvas of 300 + 2 x 100 = 500. The expected
  // numbers below rest on these values.
  return Configuration(300, 300, 200, 200, Align::Top, true, true, true, LinkLineType::Bent, 0, EndPointPosType::Out,
                       100, 100, false);
}

// Parses with the same configuration it gives the layout, because the parser already fills in
// default sizes from it. The result has groups and a canvas size but no geometry: a test has to
// call Draw or PlaceNodes before it reads positions or links.
GraphLayout Laid(const std::string& file, const Configuration& config = Driver(),
                 GraphLayout::Depth depth = GraphLayout::Depth::FirstPath) {
  GraphLayout layout;
  layout.SetConfig(config);
  layout.Load(ParseNodeFile(file, config), depth);
  return layout;
}

TEST(NodeFile, FieldsDefaultsAndSkippedItems) {
  // The first line is a header and is not read as a node. The row with id "x" is dropped because
  // the id is no number, so five rows give four nodes.
  Configuration c = Driver();
  auto nodes = ParseNodeFile(
      "id|children|size|offset|align\n"
      " 1 | 2,,3 | 120, 80 | 10,-20 | C \n"
      "2|||\n"
      "3||0,50|1|R\n"
      "x|1\n"
      "4|| abc ||\n",
      c);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[0].index, 1);
  // The empty item between the two commas is skipped and does not become a child 0.
  EXPECT_EQ(nodes[0].childIndexList, (std::vector<int>{2, 3}));
  EXPECT_EQ(nodes[0].size, (engine::Vector2{120, 80}));
  EXPECT_EQ(nodes[0].offsetPosition, (engine::Vector2{10, -20}));
  EXPECT_EQ(nodes[0].align, Align::Center);
  EXPECT_EQ(nodes[1].size, (engine::Vector2{300, 300}));
  // An empty align field means Left, not the Align::Top in the configuration.
  EXPECT_EQ(nodes[1].align, Align::Left);
  EXPECT_EQ(nodes[2].size, (engine::Vector2{300, 50}));  // a 0 takes the unit size
  EXPECT_EQ(nodes[2].offsetPosition, (engine::Vector2{0, 0}));  // one number is no offset
  EXPECT_EQ(nodes[2].align, Align::Right);
  EXPECT_EQ(nodes[3].index, 4);
  // "abc" is no size, so the whole unit size is used and the row is kept; a bad id, in contrast,
  // loses the row.
  EXPECT_EQ(nodes[3].size, (engine::Vector2{300, 300}));
  // The parser leaves both indexes at -1. They depend on the other nodes, and the layout sets them
  // when it loads the list.
  EXPECT_EQ(nodes[0].groupIndex, -1);
  EXPECT_EQ(nodes[0].linkIndex, -1);
  // The check follows the link in one direction: 1 lists 2 as a child, 2 does not list 1.
  EXPECT_TRUE(nodes[0].CheckChild(nodes[1]));
  EXPECT_FALSE(nodes[1].CheckChild(nodes[0]));
}

struct Place {
  int id;
  float x, y;
};

// One row of the table: the node file, an optional change to the driver's configuration (null for
// none), the alignment given to Draw, and the canvas and places expected from it.
struct LayoutCase {
  const char* name;
  const char* file;
  std::function<void(Configuration&)> tweak;
  Align align;
  engine::Vector2 canvas;
  std::vector<Place> places;
};

// Canvas W x H and StepX = StepY = 500 with the driver's configuration; positions from the canvas centre, y up.
const LayoutCase kLayouts[] = {
    {"one node", "h\n1|||", nullptr, Align::Top, {500, 500}, {{1, 0, 0}}},
    {"fork, top, horizontal", "h\n1|2,3\n2|\n3|", nullptr, Align::Top, {1000, 1000},
     {{1, -250, 250}, {2, 250, 250}, {3, 250, -250}}},
    {"fork, centre, horizontal", "h\n1|2,3\n2|\n3|", nullptr, Align::Center, {1000, 1000},
     {{1, -250, 0}, {2, 250, 250}, {3, 250, -250}}},
    {"fork, bottom, horizontal", "h\n1|2,3\n2|\n3|", nullptr, Align::Bottom, {1000, 1000},
     {{1, -250, -250}, {2, 250, 250}, {3, 250, -250}}},
    {"fork, top, vertical", "h\n1|2,3\n2|\n3|", [](Configuration& c) { c.IsHorizon = false; }, Align::Top,
     {1000, 1000}, {{1, -250, 250}, {2, -250, -250}, {3, 250, -250}}},
    {"fork, centre, vertical", "h\n1|2,3\n2|\n3|", [](Configuration& c) { c.IsHorizon = false; }, Align::Center,
     {1000, 1000}, {{1, 0, 250}, {2, -250, -250}, {3, 250, -250}}},
    {"fork, bottom, vertical", "h\n1|2,3\n2|\n3|", [](Configuration& c) { c.IsHorizon = false; }, Align::Bottom,
     {1000, 1000}, {{1, 250, 250}, {2, -250, -250}, {3, 250, -250}}},
    {"three children, horizontal canvas", "h\n1|2,3,4\n2|\n3|\n4|", nullptr, Align::Top, {1000, 1500},
     {{1, -250, 500}, {2, 250, 500}, {3, 250, 0}, {4, 250, -500}}},
    {"three children, vertical canvas", "h\n1|2,3,4\n2|\n3|\n4|", [](Configuration& c) { c.IsHorizon = false; },
     Align::Top, {1500, 1000}, {{1, -500, 250}, {2, -500, -250}, {3, 0, -250}, {4, 500, -250}}},
    // Node 2 (depth 3) comes before node 3 (depth 2) in the file: its group takes the second column.
    {"file order sets the column order", "h\n1|3\n2|\n3|2", nullptr, Align::Top, {1500, 500},
     {{1, -500, 0}, {2, 0, 0}, {3, 500, 0}}},
    {"offsets add to the place", "h\n1|2\n2||300,300|10,-20", nullptr, Align::Top, {1000, 500},
     {{1, -250, 0}, {2, 260, -20}}},
    // Node alignment shifts the running place by (H - 2 x margin) / 3 per step and carries on to later nodes.
    {"node alignment carries over", "h\n1|2,3,4\n2||||C\n3|\n4||||R", [](Configuration& c) { c.EnableNodeAlign = true; },
     Align::Top, {1000, 1500}, {{1, -250, 500}, {2, 250, 500 - 1300.0f / 3}, {3, 250, -1300.0f / 3},
                                {4, 250, -500 - 1300.0f / 3 - 2600.0f / 3}}},
    {"node alignment is off by default", "h\n1|2,3\n2||||R\n3|", nullptr, Align::Top, {1000, 1000},
     {{1, -250, 250}, {2, 250, 250}, {3, 250, -250}}},
};

TEST(GraphLayout, PlacesTable) {
  for (const auto& t : kLayouts) {
    SCOPED_TRACE(t.name);
    // Each case starts from a fresh configuration, so a tweak such as IsHorizon = false does not
    // reach the next case.
    Configuration c = Driver();
    if (t.tweak) t.tweak(c);
    GraphLayout layout = Laid(t.file, c);
    // Positions exist once Draw has run. For the fork the canvas is 1000 wide and its left edge is
    // at -500, so the first column's centre is -500 + 100 + 150 = -250 and the second is one step
    // on, at 250.
    layout.Draw(t.align);
    EXPECT_FLOAT_EQ(layout.CanvasSize().x, t.canvas.x);
    EXPECT_FLOAT_EQ(layout.CanvasSize().y, t.canvas.y);
    for (const auto& p : t.places) {
      SCOPED_TRACE(p.id);
      const NodeGeometry* g = layout.Geometry(p.id);
      ASSERT_NE(g, nullptr);
      // A tolerance is needed because some places contain thirds: 500 - 1300 / 3 is about 66.667.
      EXPECT_NEAR(g->anchoredPosition.x, p.x, 1e-3);
      EXPECT_NEAR(g->anchoredPosition.y, p.y, 1e-3);
    }
  }
}

TEST(GraphLayout, OneNodeHasOneGroupAndNoLinks) {
  GraphLayout layout = Laid("h\n1|||");
  layout.Draw(Align::Top);
  ASSERT_EQ(layout.Groups().size(), 1u);
  EXPECT_EQ(layout.NodeWidth(), 1);
  EXPECT_EQ(layout.NodeHeight(), 1);
  EXPECT_TRUE(layout.Links().empty());
}

TEST(GraphLayout, ForkGroupsParentCountsAndLinkIndexes) {
  GraphLayout layout = Laid("h\n1|2,3\n2|\n3|");
  ASSERT_EQ(layout.Groups().size(), 2u);
  // A group is a depth, counted from 1, with the ids found at that depth in file order.
  EXPECT_EQ(layout.Groups()[0], (std::pair<int, std::vector<int>>{1, {1}}));
  EXPECT_EQ(layout.Groups()[1], (std::pair<int, std::vector<int>>{2, {2, 3}}));
  // The argument is a group's depth, not a node id: it counts the links that leave all nodes of
  // that group.
  EXPECT_EQ(layout.LinkCount(1), 2);
  EXPECT_EQ(layout.LinkCount(2), 0);
  EXPECT_EQ(layout.Find(3)->parentCount, 1);
  EXPECT_EQ(layout.Find(2)->linkIndex, 0);
  // linkIndex is the number of links that leave the nodes before this one in its group. Node 2 has
  // no children, so node 3 starts at 0 as well.
  EXPECT_EQ(layout.Find(3)->linkIndex, 0);
  EXPECT_EQ(layout.Find(1)->linkIndex, 0);
}

TEST(GraphLayout, LinkIndexesRunOverTheGroup) {
  GraphLayout layout = Laid("h\n1|2,3\n2|4,5\n3|6\n4|\n5|\n6|");
  EXPECT_EQ(layout.Find(2)->linkIndex, 0);
  // Node 2 uses the group's links 0 and 1 for its children 4 and 5, so the first link of node 3 is
  // number 2; with its one child the group has 3.
  EXPECT_EQ(layout.Find(3)->linkIndex, 2);
  EXPECT_EQ(layout.LinkCount(2), 3);
}

TEST(GraphLayout, TwoParentsEnterOneChildAtTheirOwnPorts) {
  GraphLayout layout = Laid("h\n1|2,3\n2|4\n3|4\n4|");
  // Places the nodes without building links, so the OrderLinks call below is the first to hand out
  // ports.
  layout.PlaceNodes(Align::Top);
  EXPECT_EQ(layout.Find(4)->parentCount, 2);
  std::vector<std::pair<int, int>> entered;  // parent, the child's input index when drawn
  layout.OrderLinks([&](const LinkOrder& o) {
    // The input index has to be read inside the callback: it belongs to the child and moves on
    // with the next link that enters it, so after the loop it would no longer show what each
    // parent got.
    if (o.child == 4) entered.emplace_back(o.parent, layout.Geometry(4)->inputLinkIndex);
  });
  EXPECT_EQ(entered, (std::vector<std::pair<int, int>>{{2, 0}, {3, 1}}));
  // Placing again starts the ports afresh.
  layout.Draw(Align::Top);
  // The four links come parent by parent: 1 to 2, 1 to 3, 2 to 4, 3 to 4. The last two, at 2 and
  // 3, are those that enter node 4.
  ASSERT_EQ(layout.Shapes().size(), 4u);
  // Child ports: 300 / (2 + 1) = 100 apart, measured from the child's top: offsets 50 and -50.
  const LinkShape& first = layout.Shapes()[2];
  const LinkShape& second = layout.Shapes()[3];
  const float childY = layout.Geometry(4)->anchoredPosition.y;
  EXPECT_NEAR(first.midpoint.y + first.lines[1].center.y, childY + 50, 1e-3);
  EXPECT_NEAR(second.midpoint.y + second.lines[1].center.y, childY - 50, 1e-3);
}

TEST(GraphLayout, ForkLinkOrderAndBentLines) {
  GraphLayout layout = Laid("h\n1|2,3\n2|\n3|");
  layout.Draw(Align::Top);
  ASSERT_EQ(layout.Links().size(), 2u);
  // Level first child with a down-side sibling goes down-side: D becomes 2, margin 200 / 3, counting down.
  const float md = 200.0f / 3;
  EXPECT_EQ(layout.Links()[0].child, 2);
  EXPECT_EQ(layout.Links()[0].parentLinkIndex, 0);
  // The order sets where the link bends: (1 + 1) x 200 / 3 = 133.3 from the parent's edge at x =
  // -100, so at x = 33.3. The other link has order 0 and bends at x = -33.3, which keeps the two
  // upright pieces apart.
  EXPECT_EQ(layout.Links()[0].orderIndex, 1);
  EXPECT_FLOAT_EQ(layout.Links()[0].orderMargin, md);
  EXPECT_EQ(layout.Links()[1].child, 3);
  EXPECT_EQ(layout.Links()[1].parentLinkIndex, 1);
  EXPECT_EQ(layout.Links()[1].orderIndex, 0);

  // An expected line: its direction, its centre relative to the link's midpoint, and its length
  // along that direction.
  struct Line {
    LinkLine::Dir dir;
    float x, y, length;
  };
  using D = LinkLine::Dir;
  // The parent's top edge is at 400 and its two ports are 100 apart, so the first is at y = 300.
  // The child has one port, at 250, which is also the midpoint's height. Hence 50 for the first
  // piece, 0 for the second, and an upright piece of 50 centred at 25.
  const std::vector<Line> toTwo = {{D::Horizontal, -100.0f / 3, 50, 400.0f / 3},
                                   {D::Horizontal, 200.0f / 3, 0, 200.0f / 3},
                                   {D::Vertical, 100.0f / 3, 25, 50}};
  // The second port is at y = 200 and the child's port at -250. The upright piece is 450 long with
  // its centre at (200 - 250) / 2 = -25, and the first piece ends after one margin, 66.7.
  const std::vector<Line> toThree = {{D::Horizontal, -200.0f / 3, 200, md},
                                     {D::Horizontal, 100.0f / 3, -250, 400.0f / 3},
                                     {D::Vertical, -100.0f / 3, -25, 450}};
  const std::vector<Line>* expected[] = {&toTwo, &toThree};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const LinkShape& s = layout.Shapes()[k];
    ASSERT_EQ(s.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(s.lines[i].dir, (*expected[k])[i].dir);
      EXPECT_NEAR(s.lines[i].center.x, (*expected[k])[i].x, 1e-3);
      EXPECT_NEAR(s.lines[i].center.y, (*expected[k])[i].y, 1e-3);
      EXPECT_NEAR(s.lines[i].length, (*expected[k])[i].length, 1e-3);
    }
    // The port is above the child: corner pieces 2 then 1.
    ASSERT_EQ(s.joints.size(), 2u);
    EXPECT_EQ(s.joints[0].first, 2);
    EXPECT_EQ(s.joints[1].first, 1);
  }
  // The midpoint lies halfway between the two nodes' centres, (-250, 250) and (250, -250), not
  // halfway between the ports at 200 and -250.
  EXPECT_EQ(layout.Shapes()[1].midpoint, (engine::Vector2{0, 0}));
}

TEST(GraphLayout, OneToOneLevelLinkIsOneLineAndLogs) {
  engine::LogCapture log;
  GraphLayout layout = Laid("h\n1|2\n2|");
  layout.Draw(Align::Top);
  ASSERT_EQ(layout.Shapes().size(), 1u);
  const LinkShape& s = layout.Shapes()[0];
  // With one link on each side both ports are in the middle of the edge and at the same height, so
  // nothing is left to bend: one line crosses the gap of 200, without corner pieces.
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_EQ(s.lines[0].dir, LinkLine::Dir::Horizontal);
  EXPECT_FLOAT_EQ(s.lines[0].length, 200);
  EXPECT_FLOAT_EQ(s.lines[0].center.y, 0);
  EXPECT_TRUE(s.joints.empty());
  EXPECT_TRUE(log.Contains(">> One Parent - One Child"));
}

TEST(GraphLayout, VerticalBentLinkBendsBetweenRows) {
  Configuration c = Driver();
  c.IsHorizon = false;
  GraphLayout layout = Laid("h\n1|2,3\n2|\n3|", c);
  layout.Draw(Align::Top);
  ASSERT_EQ(layout.Shapes().size(), 2u);
  // 1 at (-250, 250) to 3 at (250, -250): start (-250, 100), end (250, -100), L = 200, b = 250.
  const LinkShape& s = layout.Shapes()[1];
  ASSERT_EQ(s.lines.size(), 3u);
  const LinkOrder& o = layout.Links()[1];
  // How far below the parent's edge the link bends. It is taken from the computed order, so this
  // test checks the lines that follow from an order and not the order itself.
  const float B = (o.orderIndex + 1) * o.orderMargin;
  // px is the parent's second port: 2 x 100 from its left edge, less half the width, at node x
  // -250, which gives -200. cx is the child's one port, in the middle at 250.
  const float px = 2 * 100.0f - 150 - 250, cx = 250 - 150 + 150;
  EXPECT_NEAR(s.lines[0].center.x, px, 1e-3);
  // The first piece runs down from y = 100 to 100 - B, so its centre is at (200 - B) / 2.
  EXPECT_NEAR(s.lines[0].center.y, (200 - B) / 2, 1e-3);
  EXPECT_NEAR(s.lines[1].center.x, cx, 1e-3);
  // The third line is the level piece between the two ports: 250 - (-200) = 450.
  EXPECT_NEAR(s.lines[2].length, cx - px, 1e-3);
  EXPECT_EQ(s.joints[0].first, 1);  // px < cx
  EXPECT_EQ(s.joints[1].first, 2);
}

TEST(GraphLayout, StraightLinkTurnsAlongItsLine) {
  Configuration c = Driver();
  c.LinkLineType = LinkLineType::Straight;
  GraphLayout layout = Laid("h\n1|2,3\n2|\n3|", c);
  layout.Draw(Align::Top);
  const LinkShape& s = layout.Shapes()[1];
  ASSERT_TRUE(s.straight);
  // A straight link ignores the ports: it spans the gap of 200 between the facing edges and the
  // 500 between the two centres. Its length is the root of 200 x 200 + 500 x 500, about 538.5, and
  // its angle is negative because the child is lower.
  EXPECT_EQ(s.viewSize, (engine::Vector2{200, 500}));
  EXPECT_NEAR(s.lines[0].length, 538.5165f, 1e-3);
  EXPECT_NEAR(s.lines[0].angle, -68.19859f, 1e-3);
  // The skinned look starts 20 back; Center ends at the child's middle.
  c.EndPointPosType = EndPointPosType::Center;
  LinkShape skin = ComputeLink(*layout.Geometry(1), *layout.Geometry(3), 1, 0, 0, c, true);
  // The parent's right edge is at -250 + 150 = -100, and 20 further back is -120. The height stays
  // that of the parent's centre.
  EXPECT_EQ(skin.start, (engine::Vector2{-120, 250}));
  EXPECT_EQ(skin.end, (engine::Vector2{250, -250}));
}

TEST(GraphLayout, VerticalSwapsColumnsAndRows) {
  GraphLayout layout = Laid("h\n1|2,3,4\n2|\n3|\n4|");
  // The size is known after loading, without a Draw: two depths give 2 x 500 across and the
  // largest group, of three nodes, gives 3 x 500 down.
  EXPECT_EQ(layout.CanvasSize(), (engine::Vector2{1000, 1500}));
  layout.MutableConfig().IsHorizon = false;
  // The groups stay as loaded; the size is worked out again from them after the direction has
  // changed, so the two axes trade places.
  layout.UpdateCanvasSize();
  EXPECT_EQ(layout.CanvasSize(), (engine::Vector2{1500, 1000}));
}

TEST(GraphLayout, LeftKeepsPlacesAndRebuildsLinks) {
  GraphLayout layout = Laid("h\n1|2,3\n2|\n3|");
  layout.Draw(Align::Center);
  // A copy, not a reference, since the next Draw could write to the same geometry and the
  // comparison would then prove nothing.
  const auto before = layout.Geometry(1)->anchoredPosition;
  layout.Draw(Align::Left);
  EXPECT_EQ(layout.Geometry(1)->anchoredPosition, before);
  // Still 2 and not 4: drawing again replaces the list of links and does not add to it.
  EXPECT_EQ(layout.Links().size(), 2u);
  layout.Draw(Align::Right);
  EXPECT_EQ(layout.Geometry(1)->anchoredPosition, before);
  // Before any placing there are no views and so no links.
  GraphLayout fresh = Laid("h\n1|2\n2|");
  // Left does not place nodes, so a layout that has never been drawn with Top, Center or Bottom
  // gets no geometry from it.
  fresh.Draw(Align::Left);
  EXPECT_TRUE(fresh.Links().empty());
}

TEST(GraphLayout, LoopsEndTheDepthSearch) {
  // 3 links back to 2: the first-path search does not go round for ever.
  GraphLayout layout = Laid("h\n1|2\n2|3\n3|2,4\n4|");
  // The path to node 4 is 1, 2, 3, 4, so its depth is 4; the link from 3 back to 2 neither deepens
  // node 2 nor stops the search before 4.
  EXPECT_EQ(layout.Find(4)->groupIndex, 4);
  EXPECT_EQ(layout.Find(3)->groupIndex, 3);
}

TEST(GraphLayout, BreadthFirstTakesShortestDepthsAndGroupsUnreachedNodes) {
  // 1 -> 2 -> 3 -> 4 and 1 -> 4: 4 sits at depth 2; 3 links back to 2; 5 and 6 are reached by nothing.
  GraphLayout layout = Laid("h\n1|2,4\n2|3\n3|2,4\n4|\n5|6\n6|1", Driver(), GraphLayout::Depth::BreadthFirst);
  EXPECT_EQ(layout.Find(1)->groupIndex, 1);
  EXPECT_EQ(layout.Find(2)->groupIndex, 2);
  // Node 4 is also a child of 3, which would put it at depth 4, but the direct link from 1 is
  // shorter and decides.
  EXPECT_EQ(layout.Find(4)->groupIndex, 2);
  EXPECT_EQ(layout.Find(3)->groupIndex, 3);
  // Nodes without a path from node 1 share one group after the deepest one reached: 3 + 1 = 4. The
  // link from 6 to 1 does not help them, because links are followed from parent to child.
  EXPECT_EQ(layout.Find(5)->groupIndex, 4);
  EXPECT_EQ(layout.Find(6)->groupIndex, 4);
  EXPECT_TRUE(layout.Unreached(5));
  EXPECT_TRUE(layout.Unreached(6));
  EXPECT_FALSE(layout.Unreached(3));
  // Its parents are 1 and 3. Parent counts decide how far apart the ports on a child are, so back
  // links need a port as well.
  EXPECT_EQ(layout.Find(2)->parentCount, 2);  // the back link counts as a parent
  layout.Draw(Align::Top);
  // By parent: 2 from node 1, 1 from 2, 2 from 3, and 1 each from 5 and 6. Links of unreached
  // nodes are among them.
  EXPECT_EQ(layout.Links().size(), 7u);  // every link is drawn, the back ones too
}

}  // namespace
}  // namespace Timeline3
