/*
 * Checks the object tree: finding objects and components, sibling order, reparenting, and how
 * anchors turn into rectangles. Most tests build a small tree and ask about it without stepping a
 * frame, so they also show which changes are visible immediately. In the rectangle tests x grows
 * to the right and y downwards from the canvas's top-left corner, and a Rect is written as x, y,
 * width, height. The expected numbers there rest on a reference canvas of 1080 by 1920.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "Recorder.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace scene_test {
namespace {
using ::testing::ElementsAre;
using engine::GameObject;
using engine::Rect;
using engine::Scene;
using engine::Vector2;

// Keeps the order of the input, which the tests compare, and makes a mismatch print names and not
// addresses.
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
  std::vector<std::string> out;
  for (auto* o : objects) out.push_back(o->Name());
  return out;
}

TEST_F(SceneTest, FindsByRelativePathIncludingInactive) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel", canvas);
  GameObject* button = GameObject::Create("Button", panel);
  // Paths are resolved through inactive objects, so the lookups below still reach the button.
  panel->SetActive(false);
  EXPECT_EQ(canvas->Find("Panel/Button"), button);
  EXPECT_EQ(Scene::Find("Canvas/Panel/Button"), button);
  // A leading slash is accepted and changes nothing, because Scene::Find starts at the top-level
  // objects anyway.
  EXPECT_EQ(Scene::Find("/Canvas/Panel"), panel);
  EXPECT_EQ(canvas->Find("Panel/Missing"), nullptr);
  EXPECT_EQ(canvas->Find("Button"), nullptr);  // not a direct child
  EXPECT_EQ(canvas->Find(""), nullptr);
  EXPECT_EQ(button->Parent(), panel);
  EXPECT_EQ(canvas->Parent(), nullptr);
}

TEST_F(SceneTest, ComponentLookupsHonourInactiveObjects) {
  GameObject* root = GameObject::Create("root");
  GameObject* hidden = GameObject::Create("hidden", root);
  GameObject* leaf = GameObject::Create("leaf", hidden);
  GameObject* shown = GameObject::Create("shown", root);
  auto* inLeaf = leaf->AddComponent<Marker>();
  auto* inShown = shown->AddComponent<Marker>();
  // Only hidden itself is switched off. leaf keeps its own flag but counts as inactive through its
  // parent, so the default lookups skip inLeaf and those given true find it.
  hidden->SetActive(false);

  EXPECT_EQ(root->GetComponentInChildren<Marker>(), inShown);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), inLeaf);  // depth-first, in sibling order
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  EXPECT_EQ(Scene::FindObjectOfType<Marker>(), inShown);
  EXPECT_EQ(Scene::FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), nullptr);
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(true), inLeaf);
  auto* atRoot = root->AddComponent<Marker>();
  // The search upwards starts at the object itself, so its own Marker wins over the one on root.
  EXPECT_EQ(shown->GetComponentInParent<Marker>(), inShown);
  EXPECT_EQ(inShown->GetComponentInParent<Recorder>(), nullptr);
  EXPECT_EQ(GameObject::Create("x", shown)->GetComponentInParent<Marker>(), inShown);
  // No frame is stepped before the next lookup: a component marked for destruction is skipped at
  // once, even though its removal is deferred.
  engine::Destroy(inShown);
  EXPECT_EQ(shown->GetComponentInParent<Marker>(), atRoot);
  // A screen being replaced: the doomed one is not found any more, the new one is.
  engine::Destroy(root);
  auto* replacement = GameObject::Create("root")->AddComponent<Marker>();
  EXPECT_EQ(Scene::FindObjectOfType<Marker>(true), replacement);
  EXPECT_EQ(Scene::FindObjectsOfType<Marker>(true).size(), 1u);
}

TEST_F(SceneTest, FindsByTag) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  GameObject* c = GameObject::Create("c");
  a->SetTag("Player");
  b->SetTag("Player");
  c->SetTag("Player");
  c->SetActive(false);
  EXPECT_EQ(Scene::FindWithTag("Player"), a);
  // c carries the tag too, but is inactive and left out unless asked for.
  EXPECT_THAT(Names(Scene::FindGameObjectsWithTag("Player")), ElementsAre("a", "b"));
  EXPECT_THAT(Names(Scene::FindGameObjectsWithTag("Player", true)), ElementsAre("a", "b", "c"));
  EXPECT_EQ(Scene::FindWithTag("Nobody"), nullptr);
  // Takes the child b along, so only c is left.
  engine::Destroy(a);
  EXPECT_THAT(Names(Scene::FindGameObjectsWithTag("Player", true)), ElementsAre("c"));
}

TEST_F(SceneTest, SiblingOrderCanBeChanged) {
  GameObject* p = GameObject::Create("p");
  for (const char* n : {"a", "b", "c", "d"}) GameObject::Create(n, p);
  auto order = [&] {
    std::vector<std::string> names;
    for (size_t i = 0; i < p->ChildCount(); ++i) names.push_back(p->Child(i)->Name());
    return names;
  };
  p->Find("d")->SetAsFirstSibling();
  EXPECT_THAT(order(), ElementsAre("d", "a", "b", "c"));
  // The index counts positions after the object has been taken out: d, a, b, c without d is a, b,
  // c, and inserting at 2 gives a, b, d, c.
  p->Find("d")->SetSiblingIndex(2);
  EXPECT_THAT(order(), ElementsAre("a", "b", "d", "c"));
  p->Find("a")->SetAsLastSibling();
  EXPECT_THAT(order(), ElementsAre("b", "d", "c", "a"));
  // An index past the end is clamped, which makes the object the last sibling.
  p->Find("c")->SetSiblingIndex(99);
  EXPECT_THAT(order(), ElementsAre("b", "d", "a", "c"));
  EXPECT_EQ(p->Find("a")->SiblingIndex(), 2);
}

TEST_F(SceneTest, ReparentingIntoOwnSubtreeIsRefused) {
  engine::LogCapture capture;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  // An object below itself would form a loop in the tree. The call returns false and leaves the
  // parents as they were.
  EXPECT_FALSE(a->SetParent(b));
  EXPECT_FALSE(a->SetParent(a));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "refused to put \"a\""));
  EXPECT_EQ(b->Parent(), a);
  // A null parent is valid and makes the object top-level, so the scene then has two roots.
  EXPECT_TRUE(b->SetParent(nullptr));
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(Scene::RootCount(), 2u);
}

// One placement and the rectangle it must give. The text in what also becomes the test's name, so
// it has to be unique and made of letters, digits and underscores.
struct RectCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect expected;
};

// Test lists show the case by its name.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.what; }

class RectCases : public SceneTest, public ::testing::WithParamInterface<RectCase> {};

// The size is the anchor span times the parent's size, plus sizeDelta. The pivot is then placed at
// the matching point of the anchor span, moved by position, and the top-left corner lies pivot
// times size before it.
TEST_P(RectCases, ResolvesOnTheCanvas) {
  const RectCase& c = GetParam();
  auto& t = GameObject::Create(c.what)->Transform();
  t.SetAnchors(c.anchorMin, c.anchorMax);
  t.SetPivot(c.pivot);
  t.SetAnchoredPosition(c.position);
  t.SetSizeDelta(c.sizeDelta);
  EXPECT_EQ(t.CanvasRect(), c.expected);
  EXPECT_EQ(t.LocalRect(), c.expected);  // a top-level object's parent is the unscaled canvas
}

// In "bottom_right" the anchor is (1080, 1920), the offset moves it to (1070, 1910), and a pivot
// of (1, 1) on a 100 by 40 rectangle puts the corner at (970, 1870). In "top_bar_inset" the width
// is 1080 - 40 = 1040, centred on 540, so x is 540 - 520 = 20.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectCases,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        RectCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        RectCase{"top_left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, {10, 20, 200, 50}},
        RectCase{"bottom_right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {970, 1870, 100, 40}},
        RectCase{"top_bar_inset", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 120}, {20, 0, 1040, 120}},
        RectCase{"moved_down", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 300}, {100, 10}, {490, 300, 100, 10}}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(SceneTest, ChildRectFollowsScaledParent) {
  GameObject* parent = GameObject::Create("parent");
  auto& p = parent->Transform();
  p.SetAnchors({0, 0}, {1, 1});
  p.SetSizeDelta({0, 0});
  p.SetLocalScale({0.5f, 0.5f});
  // Scaling works about the pivot, here the centre: 1080 by 1920 halves to 540 by 960, which
  // leaves margins of 270 and 480.
  EXPECT_EQ(p.CanvasRect(), (Rect{270, 480, 540, 960}));
  auto& c = GameObject::Create("child", parent)->Transform();
  c.SetAnchors({0, 0}, {1, 0});
  c.SetPivot({0.5f, 0});
  c.SetSizeDelta({-20, 100});
  c.SetAnchoredPosition({0, 10});
  EXPECT_EQ(c.Size(), (Vector2{1060, 100}));
  // In the parent's unscaled units: the width is 1080 - 20 = 1060, centred on 540, so x is 10; y
  // is the offset of 10.
  EXPECT_EQ(c.LocalRect(), (Rect{10, 10, 1060, 100}));
  // The local rectangle is halved and added to the parent's corner: 270 + 10 * 0.5 = 275 and 480 +
  // 10 * 0.5 = 485, with a size of 530 by 50.
  EXPECT_EQ(c.CanvasRect(), (Rect{275, 485, 530, 50}));
  EXPECT_EQ(c.CanvasScale(), (Vector2{0.5f, 0.5f}));
  // A canvas point maps back into the child's own units, from its top-left corner.
  EXPECT_EQ(c.CanvasToLocal({275, 485}), (Vector2{0, 0}));
  EXPECT_EQ(c.CanvasToLocal({805, 535}), (Vector2{1060, 100}));
  EXPECT_TRUE(c.ContainsCanvasPoint({300, 500}));
  // The bottom edge lies at 485 + 50 = 535, so 536 is just outside.
  EXPECT_FALSE(c.ContainsCanvasPoint({300, 536}));
  // SetSize leaves the anchors alone and solves for sizeDelta: 500 - 1080 = -580 across the
  // stretched width, and 80 - 0 = 80 in height, where the anchors coincide.
  c.SetSize({500, 80});
  EXPECT_EQ(c.SizeDelta(), (Vector2{-580, 80}));
  EXPECT_EQ(c.Size(), (Vector2{500, 80}));
}

TEST_F(SceneTest, MirroredScaleKeepsRectPositive) {
  auto& t = GameObject::Create("m")->Transform();
  // Mirroring about the centre swaps left and right edges. The result is put in order again, so
  // the width stays 100 and not -100.
  t.SetLocalScale({-1, 1});
  EXPECT_EQ(t.CanvasRect(), (Rect{490, 910, 100, 100}));
}

TEST_F(SceneTest, CanvasSizeIsTheTopLevelParent) {
  engine::LogCapture capture;
  // A zero width is refused and the size in force is kept, which in a fresh scene is the reference
  // canvas.
  Scene::SetCanvasSize({0, 100});
  EXPECT_TRUE(capture.Contains("refused canvas size"));
  EXPECT_EQ(Scene::CanvasSize(), Scene::kReferenceCanvas);
  Scene::SetCanvasSize({720, 1280});
  auto& t = GameObject::Create("full")->Transform();
  t.SetAnchors({0, 0}, {1, 1});
  t.SetSizeDelta({0, 0});
  EXPECT_EQ(t.CanvasRect(), (Rect{0, 0, 720, 1280}));
}

}  // namespace
}  // namespace scene_test
