// The promotion windows: the list's two spellings, the window's items in the list's order (big, normal,
// the empty notice), taps that open only safe links and report them, picture names kept to their folder,
// link buttons whose pictures come over HTTP from a loopback server, and the start-screen alternation.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "engine/base/Log.h"
#include "engine/store/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/GameLinkItem.h"
#include "platform/GameLinkWindow.h"
#include "platform/LinkButton.h"
#include "platform/PlatformFixture.h"
#include "platform/RecommendationGamesLinkGroup.h"
#include "platform/StartScreenGameLinkWindow.h"
#include "shell/kit/Button.h"

namespace {

namespace fs = std::filesystem;
namespace link = Fernhollow::RecommendationGamesLink;
using platform_test::PlatformTest;
using TYPE = GameLinkItem::TYPE;

// The values are pasted into the JSON unescaped, so neither may contain a quote or a backslash. In
// the tests below size 1 makes a big item, 0 a normal one, and 2 is skipped.
std::string Entry(const std::string& picture, const std::string& address, int size) {
  return R"({"GooglePlay":{"imageURL":")" + picture + R"(","linkAddress":")" + address + R"("},"Size":)" +
         std::to_string(size) + "}";
}
// The list as the resource holds it: the record's JSON as one JSON string.
std::string AsResource(bool enable, const std::vector<std::string>& entries, const std::string& scheme = "tapstore") {
  std::string datas;
  for (const std::string& e : entries) datas += (datas.empty() ? "" : ",") + e;
  const std::string record = std::string(R"({"enable":)") + (enable ? "true" : "false") + R"(,"storeScheme":")" +
                             scheme + R"(","datas":[)" + datas + "]}";
  // Dumping a string quotes and escapes it, so the file holds one JSON string whose content is the
  // record. A reader has to parse it twice, first the string and then the record inside.
  return nlohmann::json(record).dump();
}

// Serves pictures on loopback: /pictures/<name>.png from the built promotion pictures, a text that is no
// picture at /pictures/garbage.png, 404 otherwise.
class PictureServer {
 public:
  PictureServer() {
    // One request per connection: stopping the server then waits for no idle connection.
    server_.set_keep_alive_max_count(1);
    // This route must be registered before the pattern below, which matches "garbage" as well.
    // Handlers are tried in order, and the pattern would look for a file and answer 404 instead of
    // sending bytes that are no picture.
    server_.Get("/pictures/garbage.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not a picture", "image/png");
    });
    // The name may hold only small letters and underscores. With no dot or slash possible, a
    // request cannot reach outside the picture folder.
    server_.Get(R"(/pictures/([a-z_]+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
      std::ifstream in(std::string(TL_BUILD_DIR) + "/Resources/Atlas/GameLink/" + req.matches[1].str() + ".png",
                       std::ios::binary);
      if (!in) {
        res.status = 404;
        return;
      }
      res.set_content(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "image/png");
    });
    // The system picks a free port, so tests running side by side do not collide. Binding happens
    // before the thread starts, so port_ is already set when Url needs it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The constructor waits until the server runs. A test can then request a picture at once, and
    // the destructor has a running server to stop.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stopping makes the listening call return, which lets the join finish. The join cannot be left
  // out, since destroying a thread that is still joinable ends the program.
  ~PictureServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/pictures/" + name + ".png";
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class GameLinkTest : public PlatformTest {
 protected:
  void SetUp() override {
    // The base comes first because folder_, used for every path below, belongs to it.
    PlatformTest::SetUp();
    LoadInterfaceTexts();
    // A resources folder of its own: the game's resources, with the list the test writes.
    resources_ = fs::path(folder_) / "Resources";
    fs::create_directories(resources_ / "data");
    // The large folders are linked from the build, while data is a real folder of this test.
    // Writing a list therefore never touches the built resources, and a folder the build did not
    // make is skipped.
    for (const char* shared : {"Prefabs", "Atlas", "Fonts", "Images"})
      if (fs::exists(fs::path(TL_BUILD_DIR) / "Resources" / shared))
        fs::create_directory_symlink(fs::path(TL_BUILD_DIR) / "Resources" / shared, resources_ / shared);
    engine::Resources::SetRoot(resources_.string());
    // The sprite library has a root of its own, so it is reset and then pointed at the same folder
    // as Resources. If the two differed, the list and its pictures would come from different
    // places.
    engine::SpriteLibrary::ResetForTests();
    engine::SpriteLibrary::Get().SetResourcesRoot(resources_.string());
    sdk::PublisherBridge::GetInstance().SetFileForTests((fs::path(folder_) / "telemetry.jsonl").string());
  }
  void TearDown() override {
    // HTTP is shut down before the base fixture takes the rest apart, and the sprite library is
    // reset last, so the next test does not inherit this test's root.
    engine::Http::Shutdown();
    PlatformTest::TearDown();
    engine::SpriteLibrary::ResetForTests();
  }

  // The stream closes at the end of the statement, so the list is complete on disk before a window
  // reads it.
  void WriteList(const std::string& text) { std::ofstream(resources_ / "data" / "gamelinkdata.json") << text; }

  // The window is built once per test and reused, so a second call shows the same object again.
  // The result is null only when the template cannot be built; a window that does not fill in time
  // is returned all the same, with a failure recorded.
  GameLinkWindow* ShowWindow() {
    if (!window_) {
      engine::SceneLoadResult built = engine::LoadTemplateCached("Prefabs/GameLink/GameLinkWindow")->Build(canvas_);
      EXPECT_NE(built.root, nullptr) << built.error;
      if (!built.root) return nullptr;
      window_ = built.root->GetComponent<GameLinkWindow>();
    }
    window_->Show();
    EXPECT_TRUE(StepUntil([this] { return window_->Filled(); }));
    return window_;
  }
  static std::vector<TYPE> Types(const GameLinkWindow* window) {
    std::vector<TYPE> types;
    for (const GameLinkItem* item : window->Items()) types.push_back(item->m_type);
    return types;
  }
  // The condition is tested before the clock, so one that already holds costs no frame. The limit
  // is in real time, because downloads do not follow the frames' time, and the short sleep gives
  // other threads room to work between frames.
  template <class Done>
  static bool StepUntil(Done done, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::Resources::WaitForWorker();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    return true;
  }
  // The names come in the order the presses were reported, from every event the tracker holds. A
  // caller therefore compares with all presses of its test, not just the latest.
  static std::vector<std::string> PressEvents() {
    std::vector<std::string> names;
    for (const auto& e : vask::util::BiTrackingManager::GetInstance().Events())
      if (e.actionName == "GameLink_press") names.push_back(nlohmann::json::parse(e.details)["game_name"]);
    return names;
  }

  fs::path resources_;
  GameLinkWindow* window_ = nullptr;
};

TEST_F(GameLinkTest, TheListIsReadAsAJsonStringOrAsABareRecordAndAnythingElseIsAnError) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    size_t entries;
  };
  const std::string record = R"({"enable":true,"datas":[)" + Entry("a", "https://x.org/a", 1) + "]}";
  // A record without "datas" is valid and has no entries, but "datas" of the wrong kind is an
  // error. "just words" parses as a JSON string and then fails, because its content is no record.
  const Case cases[] = {
      {"the record as one JSON string", nlohmann::json(record).dump(), true, 1},
      {"the record as it is", record, true, 1},
      {"a record without entries", R"({"enable":false})", true, 0},
      {"not JSON", "{enable", false, 0},
      {"a string that holds no record", R"("just words")", false, 0},
      {"entries that are not a list", R"({"enable":true,"datas":{}})", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto parsed = link::ParseGamesLinkData(c.text, error);
    // The parser's message is printed when the outcome is not the expected one. A refused text
    // must also leave a message, as the else branch checks.
    ASSERT_EQ(parsed.has_value(), c.ok) << error;
    if (parsed) EXPECT_EQ(parsed->datas.size(), c.entries);
    else EXPECT_FALSE(error.empty());
  }
}

TEST_F(GameLinkTest, TheWindowShowsBigAndNormalItemsInOrderAndSkipsOtherSizes) {
  // The third entry has size 2 and gets no item, so the three items stand for entries one, two and
  // four. That is why Items()[2] shows starling_post below.
  WriteList(AsResource(true, {Entry("digout_big", "https://store.example.org/app/digout", 1),
                              Entry("quillmere", "https://store.example.org/app/quillmere", 0),
                              Entry("moth_and_lamp", "https://store.example.org/app/moth-and-lamp", 2),
                              Entry("starling_post", "https://store.example.org/app/starling-post", 0)}));
  GameLinkWindow* window = ShowWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Types(window), (std::vector<TYPE>{TYPE::BIG, TYPE::NORMAL, TYPE::NORMAL}));
  // Top to bottom, each below the one before, the picture of its entry.
  float y = -1;
  // Positions grow downwards here. Starting from -1 lets a first item at 0 pass, and the strict
  // comparison catches two items placed on top of each other.
  for (GameLinkItem* item : window->Items()) {
    EXPECT_GT(item->Transform().AnchoredPosition().y, y);
    y = item->Transform().AnchoredPosition().y;
    EXPECT_EQ(item->Owner()->Transform().LocalScale().x, 1.0f);
  }
  EXPECT_EQ(window->Items()[0]->m_adImage->Sprite()->Name(), "digout_big");
  EXPECT_EQ(window->Items()[2]->m_adImage->Sprite()->Name(), "starling_post");
  EXPECT_EQ(window->Transform().SizeDelta().x, 1080.0f);
  EXPECT_EQ(window->Transform().SizeDelta().y, 1920.0f);
  Picture("gamelink-window.png");

  // Hidden, the items go back to their pools; shown again, the same objects come back.
  engine::GameObject* first = window->Items()[0]->Owner();
  // Close empties the item list but only deactivates the objects, so the pointer taken above stays
  // valid. Finding the same address after the next show proves that the object was reused and not
  // built anew.
  window->Close();
  EXPECT_TRUE(window->Items().empty());
  EXPECT_FALSE(first->ActiveSelf());
  ShowWindow();
  EXPECT_EQ(window->Items()[0]->Owner(), first);
}

TEST_F(GameLinkTest, AListThatIsOffShowsExactlyOneEmptyItemWithItsInterfaceText) {
  // The list has a usable entry although it is switched off: the switch wins, and the entry must
  // not appear beside the notice.
  WriteList(AsResource(false, {Entry("digout_big", "https://store.example.org/app/digout", 1)}));
  GameLinkWindow* window = ShowWindow();
  ASSERT_EQ(Types(window), std::vector<TYPE>{TYPE::EMPTY});
  // The literal pins the wording, and the next check ties it to the text table's id, so neither a
  // changed table nor a hard-coded label goes unnoticed.
  EXPECT_EQ(window->Items()[0]->m_text->GetText(), "There are no games to show.");
  EXPECT_EQ(window->Items()[0]->m_text->GetText(), Manager::StringTable().Lang(GameLinkItem::EMPTY_TEXT_ID).content);
  Picture("gamelink-empty.png");
  // Its text comes in the three languages.
  for (auto lang : {vask::data::Languages::KOR, vask::data::Languages::ENG, vask::data::Languages::CNS})
    EXPECT_FALSE(Manager::StringTable().Lang(GameLinkItem::EMPTY_TEXT_ID, lang).content.empty());
}

TEST_F(GameLinkTest, AMissingOrBrokenListLeavesTheWindowEmptyAndSaysSo) {
  // The empty string stands for no file at all: the old list is removed and none is written.
  // Removing a file that is not there is no error, so the first pass works too.
  for (const char* text : {"", "{broken"}) {
    SCOPED_TRACE(text);
    fs::remove(resources_ / "data" / "gamelinkdata.json");
    if (*text) WriteList(text);
    // A new capture for each pass keeps the first pass's error from satisfying the second. The
    // window must therefore read the list again on every show.
    engine::LogCapture log;
    GameLinkWindow* window = ShowWindow();
    EXPECT_TRUE(window->Items().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gamelink erro = "));
    window->Close();
  }
}

TEST_F(GameLinkTest, ATapOpensOnlyWebLinksAndTheListsStoreSchemeAndReportsTheGame) {
  struct Case {
    const char* link;
    bool opens;
    const char* game;
  };
  // AsResource names "tapstore" as the store scheme by default, so that scheme opens while
  // "otherstore" does not. The last case shows that an allowed scheme is not enough: a space in
  // the address refuses it.
  const Case cases[] = {
      {"https://store.example.org/app/quillmere", true, "Quillmere"},
      {"tapstore://app/paper-harbor", true, "Paper Harbor"},
      {"https://elsewhere.example.org/some-game", true, "Threadlight"},  // an unknown link: the default name
      {"javascript:alert(1)", false, nullptr},
      {"file:///etc/passwd", false, nullptr},
      {"otherstore://app/x", false, nullptr},
      {"https://store.example.org/app/a b", false, nullptr},
  };
  std::vector<std::string> entries;
  // All entries are normal items with the same picture, so item i belongs to case i. Entries with
  // a refused link still get their item; the link is judged at the tap.
  for (const Case& c : cases) entries.push_back(Entry("quillmere", c.link, 0));
  WriteList(AsResource(true, entries));
  GameLinkWindow* window = ShowWindow();
  ASSERT_EQ(window->Items().size(), std::size(cases));
  std::vector<std::string> opened, reported;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].link);
    // Cleared before each tap, so the count tells what this one tap opened.
    opened_.clear();
    window->Items()[i]->OnClick();
    EXPECT_EQ(opened_.size(), cases[i].opens ? 1u : 0u);
    if (cases[i].opens) reported.push_back(cases[i].game);
  }
  // Comparing the whole list also shows that refused taps reported nothing: seven taps leave three
  // events.
  EXPECT_EQ(PressEvents(), reported);
  // Two other games were reported by name along the way, yet the name left in the tracker is the
  // default one.
  EXPECT_EQ(vask::util::BiTrackingManager::GetInstance().game_name, "Threadlight");
}

TEST_F(GameLinkTest, PictureNamesStayInTheirFolder) {
  WriteList(AsResource(true, {Entry("../../UI/title", "https://store.example.org/app/digout", 1),
                              Entry("/etc/passwd", "https://store.example.org/app/digout", 0),
                              Entry("no_such_picture", "https://store.example.org/app/digout", 0)}));
  engine::LogCapture log;
  GameLinkWindow* window = ShowWindow();
  ASSERT_EQ(window->Items().size(), 3u);
  // The designed picture stays.
  for (GameLinkItem* item : window->Items()) EXPECT_EQ(item->m_adImage->Sprite()->Name(), "card");
  EXPECT_EQ(log.Count("GameLink picture: refused name"), 2u);

  struct Case {
    std::string imageURL;
    std::optional<std::string> address;
  };
  // A bare name gets the picture server in front and ".png" behind, and a full https address
  // passes unchanged. Anything that is neither, such as a name with a query or a space or an
  // address of another scheme, gives no address.
  const Case cases[] = {
      {"digout_big", link::PictureServer() + "/digout_big.png"},
      {"https://cdn.example.org/p.png", "https://cdn.example.org/p.png"},
      {"../secret", std::nullopt},
      {"a?b=c", std::nullopt},
      {"a b", std::nullopt},
      {"ftp://example.org/p.png", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(link::PictureAddress(c.imageURL), c.address) << c.imageURL;
}

TEST_F(GameLinkTest, LinkButtonsShowOnlyOncePicturesHaveArrivedAndAGroupFillsOnlyItsButtons) {
  PictureServer server;
  WriteList(AsResource(true, {Entry(server.Url("digout"), "https://store.example.org/app/digout", 0),
                              Entry(server.Url("missing"), "https://store.example.org/app/quillmere", 0),
                              Entry(server.Url("garbage"), "https://store.example.org/app/x", 0),
                              Entry(server.Url("quillmere"), "https://store.example.org/app/quillmere", 0),
                              Entry(server.Url("starling_post"), "https://store.example.org/app/starling-post", 0)}));
  engine::GameObject* row = engine::GameObject::Create("Row", canvas_);
  // The row stays inactive while it is put together, so the group already has its buttons when it
  // becomes active and starts to fill them.
  row->SetActive(false);
  auto* group = row->AddComponent<link::View::RecommendationGamesLinkGroup>();
  std::vector<link::View::LinkButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* b = engine::GameObject::Create("Link" + std::to_string(i), row);
    // The picture component goes on before the button, whose `image` is read further down.
    b->AddComponent<engine::Image>();
    buttons.push_back(b->AddComponent<link::View::LinkButton>());
  }
  group->linkButtons = buttons;
  row->SetActive(true);
  Frames(1);
  // One frame after the start no picture has been shown yet, so every button must still be hidden
  // rather than show a blank.
  for (auto* b : buttons) EXPECT_FALSE(b->Owner()->ActiveSelf());
  // The failing buttons are awaited by the end of their downloads, since they never become
  // visible. Without that wait the two checks for hidden buttons would also pass while the answers
  // were still on their way.
  ASSERT_TRUE(StepUntil([&] { return buttons[0]->Owner()->ActiveSelf() && !buttons[1]->Downloading() &&
                                     !buttons[2]->Downloading(); }));
  EXPECT_TRUE(buttons[0]->Owner()->ActiveSelf());
  EXPECT_EQ(buttons[0]->_data.GooglePlay.linkAddress, "https://store.example.org/app/digout");
  // The width is that of the served picture, so the button shows what came over HTTP and not a
  // placeholder.
  EXPECT_EQ(buttons[0]->image->Sprite()->Width(), 1000);
  EXPECT_FALSE(buttons[1]->Owner()->ActiveSelf());  // 404
  EXPECT_FALSE(buttons[2]->Owner()->ActiveSelf());  // not a picture
  // Three buttons take the first three of five entries.
  EXPECT_EQ(buttons[2]->_data.GooglePlay.linkAddress, "https://store.example.org/app/x");
  buttons[0]->OnClick();
  EXPECT_EQ(opened_, std::vector<std::string>{"https://store.example.org/app/digout"});
}

TEST_F(GameLinkTest, WithNoServerTheButtonsStayHidden) {
  engine::GameObject* b = engine::GameObject::Create("Link", canvas_);
  b->AddComponent<engine::Image>();
  auto* button = b->AddComponent<link::View::LinkButton>();
  b->SetActive(false);
  link::MarketAppData app;
  app.GooglePlay = {"http://127.0.0.1:9/pictures/digout.png", "https://store.example.org/app/digout"};
  button->Init(app);
  // The download counts as running as soon as Init returns, although the object is inactive.
  // Without this check the wait below could end at once because nothing had ever started.
  EXPECT_TRUE(button->Downloading());
  ASSERT_TRUE(StepUntil([&] { return !button->Downloading(); }));
  // A failed connection ends the download and leaves the button as it was, hidden.
  EXPECT_FALSE(b->ActiveSelf());
}

TEST_F(GameLinkTest, TheStartScreenWindowAlternatesItsGameAndForceCloseLeavesNothingBehind) {
  engine::SceneLoadResult built =
      engine::LoadTemplateCached("Prefabs/GameLink/StartScreenGameLinkWindow")->Build(canvas_);
  ASSERT_NE(built.root, nullptr) << built.error;
  // The window is found through its static Get and not through the built root, so this also checks
  // that building the template makes it known there.
  StartScreenGameLinkWindow* window = StartScreenGameLinkWindow::Get();
  ASSERT_NE(window, nullptr);
  std::vector<bool> showsA;
  for (int i = 0; i < 3; ++i) {
    window->ShowWindow();
    Frames(1);
    showsA.push_back(window->gameAButton->Owner()->ActiveSelf());
    // Exactly one of the two buttons is visible at each show. The recorded values for game A then
    // tell the whole sequence: A, B, A.
    EXPECT_NE(window->gameAButton->Owner()->ActiveSelf(), window->gameBButton->Owner()->ActiveSelf());
    if (i == 0) Picture("gamelink-start-screen.png");
    window->closebutton->OnProcessOnClick();
    EXPECT_FALSE(window->IsShown());
  }
  EXPECT_EQ(showsA, (std::vector<bool>{true, false, true}));
  // The turn is kept in the preferences, not just in the window. After the third show, which was
  // A's, it stands at 1, and the next show is B's.
  EXPECT_EQ(engine::Preferences::GetInt(StartScreenGameLinkWindow::PreferenceKey), 1);

  // This is the fourth show, so game B's button is the visible one when it is pressed.
  window->ShowWindow();
  window->gameBButton->OnProcessOnClick();
  EXPECT_EQ(opened_, std::vector<std::string>{StartScreenGameLinkWindow::GameB.storePage});
  EXPECT_EQ(PressEvents(), std::vector<std::string>{"Quillmere"});

  engine::LogCapture log;
  window->ForceClose();
  // The window must be gone from Get at once, before any frame has run. The second look after a
  // frame makes sure that the delayed destruction does not bring it back.
  EXPECT_EQ(StartScreenGameLinkWindow::Get(), nullptr);
  Frames(1);
  EXPECT_EQ(StartScreenGameLinkWindow::Get(), nullptr);
  EXPECT_TRUE(log.Contains("ForceClose"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No gameObject found that StartScreenGameLinkWindow is attached"));
}

}  // namespace
