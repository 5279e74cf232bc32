// Scenes and templates as data: building, designer fields, references, and errors that name the place.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Checks that JSON text turns into a tree of live objects, and that faulty text is refused with a
// message naming the file, the object path and the field. Text is parsed into a template, from a
// string or from files written to a temporary folder, and the template is then built into the
// scene, where the tests look up objects and compare their components with the JSON. A small
// component registered for these tests receives values of many kinds and notes what was already
// set when it woke. The component registry, the resources root, the template cache and the scene
// are reached through static or free calls, so the fixture and the tests set them up and clear
// them around each use.
enum class Side { Left, Right };

// A game-style component with one field of each kind.
class Panel : public Component {
 public:
  // The strings here are the keys that the JSON must use, so renaming one means changing kCell and
  // the expected errors too. The order of the enum names also shows: the bad enum case expects
  // "Left, Right".
  static void DeclareFields(FieldTable<Panel>& t) {
    t.Field("maxWidth", &Panel::maxWidth)
        .Field("count", &Panel::count)
        .Field("title", &Panel::title)
        .Field("offset", &Panel::offset)
        .Field("tint", &Panel::tint)
        .Field("ids", &Panel::ids)
        .Field("label", &Panel::label)
        .Field("target", &Panel::target)
        .Field("items", &Panel::items)
        .Property("delay", &Panel::SetDelay)
        .Enum("side", &Panel::side, {{"Left", Side::Left}, {"Right", Side::Right}});
  }
  // Doubling makes the setter call visible: 1.5 in the JSON must read back as 3.0, while a plain
  // store into the member would leave 1.5.
  void SetDelay(float seconds) { delay = seconds * 2; }

  float maxWidth = 0;
  int count = 0;
  std::string title;
  Vector2 offset;
  Color tint;
  std::vector<int> ids;
  Text* label = nullptr;
  GameObject* target = nullptr;
  std::vector<Image*> items;
  float delay = 0;
  Side side = Side::Left;
  bool labelBoundAtAwake = false;

 protected:
  // Takes a snapshot during waking, because a check made after Instantiate returns could not tell
  // whether the label was bound before or after Awake ran.
  void Awake() override { labelBoundAtAwake = label != nullptr && Owner()->ActiveInHierarchy(); }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A function-local static runs its initialiser once per process, so Panel is registered a
    // single time although SetUp runs before each test.
    static bool registered = [] {
      ComponentRegistry::Get().Register<Panel>("Panel");
      return true;
    }();
    (void)registered;
    Resources::SetRoot(folder.Path());
  }
  void TearDown() override { Resources::ResetForTests(); }

  // Members are destroyed in reverse order, so the folder goes before the scope, and both go after
  // TearDown has run.
  SceneTestScope scope;
  test::TempFolder folder{"ui-scene"};
};

// Reference fields hold paths relative to the object that owns the component: "." is the Cell
// itself and "Bubble/Label" goes down from it. The pool test writes this same text to a file.
const char* kCell = R"({
  "name": "Cell",
  "tag": "ChatCell",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "position": [0, 24], "size": [-40, 180]},
  "components": [
    {"type": "Panel", "fields": {
      "maxWidth": 720, "count": 3, "title": "hello", "offset": [36, 28], "tint": "#8FA8FFCC", "ids": [1, 2, 3],
      "label": "Bubble/Label", "target": ".", "items": ["Bubble", "Icon"], "delay": 1.5, "side": "Right"}}
  ],
  "children": [
    {"name": "Bubble", "components": [{"type": "Image", "fields": {"color": [1, 0.5, 0, 1], "imageType": "Sliced"}}],
     "children": [
       {"name": "Label", "components": [{"type": "Text", "fields": {
         "text": "<b>Hi</b>", "fontSize": 44, "alignment": "MiddleCenter", "tag": "greeting"}}]}
     ]},
    {"name": "Icon", "active": false, "components": [{"type": "Image"}, {"type": "CanvasGroup", "enabled": false}]}
  ]
})";

TEST_F(SceneLoaderTest, BuildsObjectsFieldsAndReferences) {
  auto tmpl = SceneTemplate::Parse(kCell, "Prefabs/Cell.json");
  ASSERT_TRUE(tmpl);
  GameObject* parent = GameObject::Create("List");
  GameObject* a = tmpl->Instantiate(parent);
  GameObject* b = tmpl->Instantiate(parent);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  EXPECT_EQ(a->Parent(), parent);
  EXPECT_EQ(parent->ChildCount(), 2u);
  EXPECT_EQ(a->Tag(), "ChatCell");
  EXPECT_EQ(a->Transform().SizeDelta(), Vector2(-40, 180));
  EXPECT_EQ(a->Transform().Pivot(), Vector2(0.5f, 0));

  auto* panel = a->GetComponent<Panel>();
  ASSERT_TRUE(panel);
  EXPECT_FLOAT_EQ(panel->maxWidth, 720);
  EXPECT_EQ(panel->count, 3);
  EXPECT_EQ(panel->title, "hello");
  EXPECT_EQ(panel->offset, Vector2(36, 28));
  // The last pair of "#8FA8FFCC" is the alpha: 0xCC is 204, and 204 / 255 is 0.8.
  EXPECT_NEAR(panel->tint.a, 0xCC / 255.0f, 1e-6);
  EXPECT_EQ(panel->ids, (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(panel->delay, 3.0f);
  EXPECT_EQ(panel->side, Side::Right);
  // References are bound per instance, before anything wakes.
  EXPECT_EQ(panel->label, a->Find("Bubble/Label")->GetComponent<Text>());
  // The second instance must point into its own tree; a label pointer shared between instances
  // would pass the check on the first and fail here.
  EXPECT_EQ(b->GetComponent<Panel>()->label, b->Find("Bubble/Label")->GetComponent<Text>());
  EXPECT_EQ(panel->target, a);
  // An assertion rather than an expectation, because indexing items[1] in a shorter vector would
  // be undefined behaviour.
  ASSERT_EQ(panel->items.size(), 2u);
  // Icon is inactive in the JSON, so this also shows that references and Find reach inactive
  // objects.
  EXPECT_EQ(panel->items[1], a->Find("Icon")->GetComponent<Image>());
  EXPECT_TRUE(panel->labelBoundAtAwake);

  auto* label = panel->label;
  EXPECT_EQ(label->GetText(), "<b>Hi</b>");
  EXPECT_EQ(label->FontSize(), 44);
  EXPECT_EQ(label->Alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(label->Tag(), "greeting");
  EXPECT_EQ(a->Find("Bubble")->GetComponent<Image>()->ImageType(), Image::Type::Sliced);
  EXPECT_FALSE(a->Find("Icon")->ActiveSelf());
  EXPECT_FALSE(a->Find("Icon")->GetComponent<CanvasGroup>()->Enabled());
}

TEST_F(SceneLoaderTest, BadFilesNameTheFileObjectAndField) {
  struct Case {
    const char* name;
    std::string json;
    // Matched as a substring of the reported error, so a case may give only the telling part, as
    // "reference leaving the file" does.
    std::string error;
  };
  // Places the child two levels down, so an object named B must be reported as Root/A/B. From
  // there ".." is A, which has no Text, and "../../.." climbs past Root to nothing.
  auto withChild = [](const std::string& child) {
    return std::string(R"({"name": "Root", "children": [{"name": "A", "children": [)") + child + "]}]}";
  };
  const std::vector<Case> cases = {
      {"unknown type", withChild(R"({"name": "B", "components": [{"type": "Nope"}]})"),
       "Prefabs/Bad.json: Root/A/B: unknown component type \"Nope\""},
      {"unknown field", withChild(R"({"name": "B", "components": [{"type": "Panel", "fields": {"maxWidht": 1}}]})"),
       "Prefabs/Bad.json: Root/A/B: component Panel: unknown field \"maxWidht\""},
      {"wrong value", withChild(R"({"name": "B", "components": [{"type": "Panel", "fields": {"count": "three"}}]})"),
       "Prefabs/Bad.json: Root/A/B: component Panel: field \"count\": expected a whole number"},
      {"bad enum", withChild(R"({"name": "B", "components": [{"type": "Panel", "fields": {"side": "Up"}}]})"),
       "Prefabs/Bad.json: Root/A/B: component Panel: field \"side\": expected one of Left, Right"},
      {"dangling reference",
       withChild(R"({"name": "B", "components": [{"type": "Panel", "fields": {"label": "Missing/Label"}}]})"),
       "Prefabs/Bad.json: Root/A/B: component Panel: field \"label\": \"Missing/Label\" names no object"},
      {"reference without the component",
       withChild(R"({"name": "B", "components": [{"type": "Panel", "fields": {"label": ".."}}]})"),
       "Prefabs/Bad.json: Root/A/B: component Panel: field \"label\": \"..\": the object there has no component"},
      {"reference leaving the file",
       withChild(R"({"name": "B", "components": [{"type": "Panel", "fields": {"target": "../../.."}}]})"),
       "field \"target\": \"../../..\" names no object"},
      {"bad rect", withChild(R"({"name": "B", "rect": {"size": [1]}})"),
       "Prefabs/Bad.json: Root/A/B: rect: \"size\": expected [x, y]"},
      {"unknown key", withChild(R"({"name": "B", "compnents": []})"),
       "Prefabs/Bad.json: Root/A/B: unknown key \"compnents\""},
      {"bad colour", withChild(R"({"name": "B", "components": [{"type": "Image", "fields": {"color": "#12"}}]})"),
       "Prefabs/Bad.json: Root/A/B: component Image: field \"color\": expected a colour"},
      {"missing prefab", withChild(R"({"name": "B", "prefab": "Prefabs/Nowhere"})"),
       "Prefabs/Bad.json: Root/A/B: prefab \"Prefabs/Nowhere\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case, so that a message logged by one case cannot satisfy the check of
    // another.
    LogCapture log;
    size_t before = Scene::RootCount();
    auto tmpl = SceneTemplate::Parse(c.json, "Prefabs/Bad.json");
    // These texts are all well-formed JSON, so parsing succeeds and the mistakes come out only in
    // Build.
    ASSERT_TRUE(tmpl);
    SceneLoadResult result = tmpl->Build(nullptr);
    EXPECT_EQ(result.root, nullptr);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    // Runs queued destruction before the roots are counted, so the comparison judges what finally
    // remains.
    Scene::FlushDestroyed();
    EXPECT_EQ(Scene::RootCount(), before);  // nothing of the failed build is left
  }

  LogCapture log;
  std::string error;
  // Text cut off after the colon fails in Parse itself, which returns null and fills the error
  // string.
  EXPECT_EQ(SceneTemplate::Parse("{\"name\": ", "Prefabs/Broken.json", &error), nullptr);
  EXPECT_NE(error.find("Prefabs/Broken.json: not valid JSON"), std::string::npos) << error;
}

TEST_F(SceneLoaderTest, LoadsFilesAndNestedPrefabsFromTheResources) {
  folder.Write("Prefabs/Button.json",
               R"({"name": "Button", "rect": {"size": [300, 90]}, "components": [{"type": "Image"}],
                   "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "OK"}}]}]})");
  folder.Write("Scenes/Main.json",
               R"({"name": "Main", "rect": {"fill": true}, "children": [
                    {"name": "Ok", "prefab": "Prefabs/Button", "rect": {"position": [0, 400]}},
                    {"name": "Cancel", "prefab": "Prefabs/Button.json", "active": false}]})");
  SceneLoadResult result = LoadScene("Scenes/Main");
  ASSERT_TRUE(result.root) << result.error;
  EXPECT_EQ(Scene::Find("Main/Ok/Label")->GetComponent<Text>()->GetText(), "OK");
  // The scene gives Ok only a position, so the size still comes from the prefab's own rect: the
  // two are merged key by key.
  EXPECT_EQ(Scene::Find("Main/Ok")->Transform().SizeDelta(), Vector2(300, 90));
  EXPECT_EQ(Scene::Find("Main/Ok")->Transform().AnchoredPosition(), Vector2(0, 400));
  EXPECT_FALSE(Scene::Find("Main/Cancel")->ActiveSelf());
  EXPECT_EQ(Scene::Find("Main")->Transform().CanvasRect(), (Rect{0, 0, 1080, 1920}));

  // The prefab contains itself, so expanding it would never end without a depth limit.
  folder.Write("Prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Prefabs/Loop"}]})");
  LogCapture log;
  EXPECT_EQ(LoadScene("Prefabs/Loop").root, nullptr);
  EXPECT_TRUE(log.Contains("nest too deep"));
  // A path that climbs out of the resources root yields no object.
  EXPECT_EQ(LoadScene("../outside").root, nullptr);
}


TEST_F(SceneLoaderTest, APoolSpawnsAndReusesTemplateInstances) {
  folder.Write("Prefabs/Cell.json", kCell);
  auto tmpl = LoadTemplateCached("Prefabs/Cell");
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(LoadTemplateCached("Prefabs/Cell"), tmpl);  // parsed once
  ObjectPool pool(tmpl);
  GameObject* list = GameObject::Create("List");
  GameObject* a = pool.Spawn(list);
  // Spawned while the first is still in use, so the pool has to hand out a different object.
  GameObject* b = pool.Spawn(list);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetComponent<Panel>()->label, a->Find("Bubble/Label")->GetComponent<Text>());
  EXPECT_TRUE(pool.Despawn(a));
  // Once given back, the first instance is handed out again instead of a new one being built.
  EXPECT_EQ(pool.Spawn(list), a);
  // The fixture's TearDown resets only the resources, so the cached template is dropped here,
  // before another test can ask for the same path.
  ClearTemplateCache();
}

}  // namespace
}  // namespace engine
