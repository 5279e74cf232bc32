// The cloud copy in the booted game against a real threadlight-server on loopback: the upload, the download
// with its checks, the failures (HTTP 500, a result code, a garbled copy, a server killed mid-request, a
// time-out, an oversized answer), a log without secrets, and the round trip from one install to a fresh one.
#include <httplib.h>

#include <chrono>
#include <thread>

#include "core/CoreFixture.h"
#include "engine/base/Log.h"
#include "engine/store/DeviceInfo.h"
#include "engine/store/Http.h"
#include "engine/ui/Text.h"
#include "platform/UserGameDataStorage.h"
#include "server/ServerFixture.h"
#include "shell/SettingUIComponent.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "support/ShownPopup.h"
#include "state/ApiConfig.h"
#include "state/SaveFileCopies.h"
#include "state/SaveKeys.h"

namespace cloud_test {
namespace {

namespace wire = Fernhollow::API::UserGameData;
using Fernhollow::API::ApiConfig;
using vask::UIExtension::PopupMessage;
using vask::UIExtension::PopupMessageUtility;
using vask::util::DataManager;

PopupMessage* CurrentPopup() { return testsupport::ShownPopup(); }

std::string PopupText() {
  PopupMessage* popup = CurrentPopup();
  return popup ? popup->mainText->GetText() : std::string();
}

std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

std::vector<std::uint8_t> FileBytes(std::string_view file) {
  auto read = engine::SaveFile::LoadRawBytes(file, DataManager::SaveSettings());
  return read.Ok() ? read.value : std::vector<std::uint8_t>{};
}

class CloudSaveTest : public core_test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    LoadMain();
    ASSERT_TRUE(BootToTitle());
    ASSERT_TRUE(EnterGame());
    // Paused, so that play writes nothing while the files are compared.
    chat_->Play_Pause_Toggle(false);
    StepSeconds(0.2);
  }
  void TearDown() override {
    engine::Http::Shutdown();
    server_.reset();
    ApiConfig::SetCurrent(std::nullopt);
    CoreTest::TearDown();
    std::error_code error;
    if (!serverFolder_.empty()) std::filesystem::remove_all(serverFolder_, error);
  }

  void StartServer(std::vector<std::string> args = {}, double timeoutSeconds = 20) {
    if (serverFolder_.empty()) serverFolder_ = server_test::FreshFolder("tl-cloud-server");
    server_.reset();
    server_ = std::make_unique<testsupport::ServerProcess>(serverFolder_, std::move(args));
    ASSERT_TRUE(server_->Running()) << server_->Log();
    ApiConfig config = server_test::ShippedGameSettings();
    config.URL = server_->Url();
    config.REQUEST_TIMEOUT_SECONDS = timeoutSeconds;
    ApiConfig::SetCurrent(config);
  }

  // Frames until `done` holds, while the web request's worker answers in real time; false after `seconds`.
  static bool UntilAnswered(const std::function<bool()>& done, double seconds = 20) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < limit) {
      Frame();
      if (done()) return true;
      std::this_thread::yield();
    }
    return done();
  }

  // Presses the first button of the popup showing `text`.
  static void Confirm(const std::string& text) {
    PopupMessage* popup = CurrentPopup();
    ASSERT_NE(popup, nullptr) << "no popup showing " << text;
    ASSERT_EQ(popup->mainText->GetText(), text);
    popup->buttons[0]->OnProcessOnClick();
  }

  // Confirms the question, sees the waiting popup, and waits for the result popup; its text.
  std::string RunFlow(int question) {
    Confirm(Lang(question));
    EXPECT_EQ(PopupText(), Lang(UserGameDataStorage::WAITING_TEXT));
    EXPECT_TRUE(UntilAnswered([] { return !UserGameDataStorage::Instance().Waiting(); }));
    return PopupText();
  }

  std::string Upload() {
    UserGameDataStorage::Save();
    return RunFlow(UserGameDataStorage::SAVE_QUESTION_TEXT);
  }
  std::string Download(std::function<void()> onDone = {}) {
    UserGameDataStorage::Load(std::move(onDone));
    return RunFlow(UserGameDataStorage::LOAD_QUESTION_TEXT);
  }

  // Puts game data for this device on the server directly, bypassing the game's upload.
  void PutOnServer(const std::string& gameData) {
    wire::RequestSaveData r;
    ApiConfig config = ApiConfig::Current();
    r.GameServiceId = config.GAME_SERVICE_ID;
    r.AppUUID = engine::DeviceInfo::UniqueId();
    r.GameData = gameData;
    r.Key = config.BuildRequestKey().value_or("");
    r.KeyID = ApiConfig::ENCRYPTION_KEY_ID;
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_read_timeout(120, 0);  // a large body under the sanitizers takes a while
    client.set_write_timeout(120, 0);
    auto res = client.Post("/v1/userGameData/save/", wire::ToJson(r), "application/json");
    ASSERT_TRUE(res);
    auto answer = wire::ParseResponseData(res->body);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer.value->resultCode, wire::ResultCode::SUCCESS) << answer.value->Description;
  }

  // What the server holds for this device, through its load endpoint.
  wire::GameDataContainer OnServer() {
    wire::RequestLoadData r;
    ApiConfig config = ApiConfig::Current();
    r.GameServiceId = config.GAME_SERVICE_ID;
    r.AppUUID = engine::DeviceInfo::UniqueId();
    r.Key = config.BuildRequestKey().value_or("");
    r.KeyID = ApiConfig::ENCRYPTION_KEY_ID;
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_read_timeout(120, 0);  // a large body under the sanitizers takes a while
    client.set_write_timeout(120, 0);
    auto res = client.Post("/v1/userGameData/load/", wire::ToJson(r), "application/json");
    if (!res) return {};
    auto answer = wire::ParseResponseData(res->body);
    if (!answer) return {};
    auto container = wire::ParseGameDataContainer(answer.value->GameData);
    return container ? *container.value : wire::GameDataContainer{};
  }

  // Plays on for about `seconds` of game time: taps through the waits and picks the first reply of each choice.
  void PlayOn(double seconds) {
    engine::PointerEventData tap;
    for (double t = 0; t < seconds; t += 12 * kFrame) {
      chat_->OnPointerClick(tap);
      PressKey(engine::KeyCode::Alpha1);
      StepSeconds(10 * kFrame);
    }
  }

  std::string serverFolder_;
  std::unique_ptr<testsupport::ServerProcess> server_;
};

TEST_F(CloudSaveTest, AnUploadWithoutTheCollectionFileSendsTheProgressAndAnEmptyCollection) {
  StartServer();
  DataManager::SaveGameDataToAutoSavedGameData();
  engine::SaveFile::DeleteFile(DataManager::CollectibleItemDataFilePath, DataManager::SaveSettings());
  ASSERT_FALSE(engine::SaveFile::FileExists(DataManager::CollectibleItemDataFilePath, DataManager::SaveSettings()));
  EXPECT_EQ(Upload(), Lang(UserGameDataStorage::SAVE_DONE_TEXT));
  const wire::GameDataContainer stored = OnServer();
  EXPECT_EQ(stored.autoSavedData, FileBytes(DataManager::AutoSavedGameDataFilePath));
  EXPECT_FALSE(stored.autoSavedData.empty());
  EXPECT_TRUE(stored.collectibleItemData.empty());
  EXPECT_TRUE(stored.chapterInitialData.empty());
  Confirm(Lang(UserGameDataStorage::SAVE_DONE_TEXT));
  EXPECT_EQ(CurrentPopup(), nullptr);
}

TEST_F(CloudSaveTest, FailuresShowTheirResultCodesAndChangeNothingLocally) {
  DataManager::SaveGameDataToAutoSavedGameData();
  int done = 0;
  // A failed download leaves both files as they were and runs no action.
  const auto failedDownload = [&](const char* code) {
    const auto autoBefore = FileBytes(DataManager::AutoSavedGameDataFilePath);
    const auto collectBefore = FileBytes(DataManager::CollectibleItemDataFilePath);
    EXPECT_EQ(Download([&done] { ++done; }), engine::Format(Lang(UserGameDataStorage::LOAD_FAILED_TEXT), code));
    Confirm(PopupText());
    EXPECT_EQ(CurrentPopup(), nullptr);
    EXPECT_EQ(FileBytes(DataManager::AutoSavedGameDataFilePath), autoBefore) << code;
    EXPECT_EQ(FileBytes(DataManager::CollectibleItemDataFilePath), collectBefore) << code;
  };

  StartServer();
  failedDownload("EmptyGameData");  // ResultCode 1 from an empty server

  StartServer({"--fault-status", "500"});
  EXPECT_EQ(Upload(), engine::Format(Lang(UserGameDataStorage::SAVE_FAILED_TEXT), "HTTP_ERROR"));
  Confirm(PopupText());
  failedDownload("HTTP_ERROR");

  server_.reset();  // nobody listening
  failedDownload("NETWORK_ERROR");
  EXPECT_EQ(done, 0);
}

TEST_F(CloudSaveTest, ASuccessfulLoadReplacesBothFilesByteForByteAndRunsItsActionOnce) {
  StartServer();
  DataManager::SetId(10000300);
  DataManager::SaveGameDataToAutoSavedGameData();
  DataManager::SetAchievementState(8001, true);
  ASSERT_EQ(Upload(), Lang(UserGameDataStorage::SAVE_DONE_TEXT));
  Confirm(PopupText());
  const wire::GameDataContainer uploaded = OnServer();
  ASSERT_FALSE(uploaded.collectibleItemData.empty());

  // The local files move on; the download brings them back.
  DataManager::SetId(10000500);
  DataManager::SaveGameDataToAutoSavedGameData();
  DataManager::SetAchievementState(8001, false);
  ASSERT_NE(FileBytes(DataManager::AutoSavedGameDataFilePath), uploaded.autoSavedData);

  int done = 0;
  ASSERT_EQ(Download([&done] { ++done; }), Lang(UserGameDataStorage::LOAD_DONE_TEXT));
  EXPECT_EQ(done, 0);  // only once the player has read it
  Confirm(Lang(UserGameDataStorage::LOAD_DONE_TEXT));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(FileBytes(DataManager::AutoSavedGameDataFilePath), uploaded.autoSavedData);
  EXPECT_EQ(FileBytes(DataManager::CollectibleItemDataFilePath), uploaded.collectibleItemData);
  // The replaced files are kept beside the saves.
  EXPECT_EQ(vask::util::KeptCopiesOfSaveFile(DataManager::AutoSavedGameDataFilePath, DataManager::SaveSettings()).size(), 1u);
  EXPECT_EQ(vask::util::KeptCopiesOfSaveFile(DataManager::CollectibleItemDataFilePath, DataManager::SaveSettings()).size(), 1u);
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000300);

  // A second successful answer without a new Load: the files are put in place again, no action runs.
  wire::ResponseData again;
  again.resultCode = wire::ResultCode::SUCCESS;
  again.GameData = wire::ToJson(uploaded);
  UserGameDataStorage::Instance().OnLoadComplete(again);
  Confirm(Lang(UserGameDataStorage::LOAD_DONE_TEXT));
  EXPECT_EQ(done, 1);
}

TEST_F(CloudSaveTest, AGarbledOrOversizedDownloadIsRefusedBeforeAnythingIsReplaced) {
  StartServer({"--max-body-bytes", "12000000"});
  DataManager::SaveGameDataToAutoSavedGameData();
  const auto autoBefore = FileBytes(DataManager::AutoSavedGameDataFilePath);
  const auto collectBefore = FileBytes(DataManager::CollectibleItemDataFilePath);
  const std::string refused = engine::Format(Lang(UserGameDataStorage::LOAD_FAILED_TEXT), "RESPONSE_ERROR");
  const auto validCollect = collectBefore.empty() ? autoBefore : collectBefore;

  const std::pair<const char*, wire::GameDataContainer> cases[] = {
      {"bytes that are no save file", {{'g', 'a', 'r', 'b', 'l', 'e', 'd'}, {}, {}}},
      {"no progress", {{}, {}, validCollect}},
      {"a truncated save file", {{autoBefore.begin(), autoBefore.begin() + autoBefore.size() / 2}, {}, {}}},
      {"a good progress with garbled collections", {autoBefore, {}, {1, 2, 3, 4}}},
  };
  int done = 0;
  for (const auto& [name, container] : cases) {
    PutOnServer(wire::ToJson(container));
    EXPECT_EQ(Download([&done] { ++done; }), refused) << name;
    Confirm(PopupText());
  }
  // An answer above 8 MB is not even read.
  wire::GameDataContainer huge;
  huge.autoSavedData.assign(2'300'000, 200);
  PutOnServer(wire::ToJson(huge));
  EXPECT_EQ(Download([&done] { ++done; }), engine::Format(Lang(UserGameDataStorage::LOAD_FAILED_TEXT), "NETWORK_ERROR"));
  Confirm(PopupText());

  EXPECT_EQ(done, 0);
  EXPECT_EQ(FileBytes(DataManager::AutoSavedGameDataFilePath), autoBefore);
  EXPECT_EQ(FileBytes(DataManager::CollectibleItemDataFilePath), collectBefore);
  EXPECT_TRUE(vask::util::KeptCopiesOfSaveFile(DataManager::AutoSavedGameDataFilePath, DataManager::SaveSettings()).empty());
}

TEST_F(CloudSaveTest, AServerKilledMidRequestOrTooSlowEndsInANetworkError) {
  StartServer({"--fault-delay-ms", "4000"}, 0.5);
  EXPECT_EQ(Download(), engine::Format(Lang(UserGameDataStorage::LOAD_FAILED_TEXT), "NETWORK_ERROR"));
  Confirm(PopupText());

  StartServer({"--fault-delay-ms", "4000"});
  UserGameDataStorage::Save();
  Confirm(Lang(UserGameDataStorage::SAVE_QUESTION_TEXT));
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_TRUE(UserGameDataStorage::Instance().Waiting());
  server_->Kill();
  EXPECT_TRUE(UntilAnswered([] { return !UserGameDataStorage::Instance().Waiting(); }));
  EXPECT_EQ(PopupText(), engine::Format(Lang(UserGameDataStorage::SAVE_FAILED_TEXT), "NETWORK_ERROR"));
}

TEST_F(CloudSaveTest, NoKeyPasswordOrBodyReachesTheGamesLog) {
  StartServer();
  engine::LogCapture log;
  DataManager::SaveGameDataToAutoSavedGameData();
  ASSERT_EQ(Upload(), Lang(UserGameDataStorage::SAVE_DONE_TEXT));
  Confirm(PopupText());
  ASSERT_EQ(Download(), Lang(UserGameDataStorage::LOAD_DONE_TEXT));
  Confirm(PopupText());
  const ApiConfig& config = ApiConfig::Current();
  const std::string body = wire::ToJson(OnServer());
  bool sawResult = false;
  for (const std::string& line : log.Texts()) {
    sawResult = sawResult || line.find("OnSaveComplete: SUCCESS") != std::string::npos;
    for (const std::string& secret : {config.BuildRequestKey().value_or("?"), config.PASSWORD, config.ENCRYPTION_KEY,
                                      body.substr(0, 40), std::string("\"GameServiceId\"")})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  EXPECT_TRUE(sawResult);
}

TEST_F(CloudSaveTest, ProgressUploadedInOneInstallResumesInAFreshOneAtTheSameRowWithTheSameTranscript) {
  StartServer();
  chat_->Play_Pause_Toggle(true);
  PlayOn(20.0);
  const int row = DataManager::Id();
  ASSERT_GT(row, 10000300);
  ASSERT_EQ(DataManager::Chapter(), 1);
  ASSERT_TRUE(game_->interactable);
  // Upload from the settings panel, as the player does.
  auto* settings = game_->settingUIComponent;
  game_->m_settingButton->OnProcessOnClick();
  StepSeconds(0.5);
  ASSERT_NE(CurrentPopup(), nullptr);
  CurrentPopup()->buttons[0]->OnProcessOnClick();  // the notice window
  settings->cloudSaveButton->OnProcessOnClick();
  ASSERT_EQ(RunFlow(UserGameDataStorage::SAVE_QUESTION_TEXT), Lang(UserGameDataStorage::SAVE_DONE_TEXT));
  Confirm(PopupText());
  // The uploaded copy's row and transcript, as a game resumes them (the current row plays again). Read from
  // what the server holds: A's own files move on, since play goes on under the panel and every flag it sets
  // lands with its position.
  engine::SaveSettings copy;
  copy.folder = folder_ + "/uploaded";
  ASSERT_TRUE(engine::SaveFile::SaveRawBytes(OnServer().autoSavedData, DataManager::AutoSavedGameDataFilePath, copy).Ok());
  EXPECT_EQ(engine::SaveFile::LoadInt(vask::util::SaveKeys::CHAT_ID, DataManager::AutoSavedGameDataFilePath, 0, copy).value,
            row);
  std::vector<int> transcript;
  for (const auto& entry :
       engine::SaveFile::LoadRecordList(vask::util::SaveKeys::CHAT_DATA_LIST, DataManager::AutoSavedGameDataFilePath, {}, copy).value)
    transcript.push_back(entry.GetInt("id"));
  while (!transcript.empty() && transcript.back() == row) transcript.pop_back();
  ASSERT_GT(transcript.size(), 10u);
  const std::string device = engine::DeviceInfo::UniqueId();

  // A fresh install on the same device: new folders, nothing in memory.
  engine::Http::Shutdown();
  core_test::ResetGlobals();
  const std::string folderA = folder_;
  folder_ = testsupport::UseFreshSaveFolder("tl-cloud-b");
  ASSERT_FALSE(folder_.empty());
  std::error_code error;
  std::filesystem::remove_all(folderA, error);
  engine::Preferences::SetString("DeviceUniqueIdentifier", device);
  engine::Resources::SetRoot(core_test::BuildDir() + "/Resources");
  TableLoad::SetDataFolder(core_test::BuildDir() + "/data");
  engine::ScreenFade::Get().LoadPresets(core_test::BuildDir() + "/Resources/Transition Data");
  core::RegisterComponents();
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  ASSERT_LT(DataManager::Id(), row);  // a new game

  settings = game_->settingUIComponent;
  game_->m_settingButton->OnProcessOnClick();
  StepSeconds(0.5);
  ASSERT_NE(CurrentPopup(), nullptr);
  CurrentPopup()->buttons[0]->OnProcessOnClick();
  settings->cloudLoadButton->OnProcessOnClick();
  ASSERT_EQ(RunFlow(UserGameDataStorage::LOAD_QUESTION_TEXT), Lang(UserGameDataStorage::LOAD_DONE_TEXT));
  const int loads = app_->ChapterLoads();
  Confirm(Lang(UserGameDataStorage::LOAD_DONE_TEXT));
  EXPECT_EQ(DataManager::Id(), row);  // loaded before the move into the game
  ASSERT_TRUE(StepUntil([&] { return app_->ChapterLoads() > loads && !app_->SceneManager().IsMoving(); }));
  StepSeconds(0.2);

  // A's transcript, then what play shows from the row on.
  std::vector<int> resumed;
  for (const auto& entry : chat_->SaveChatDataList()) resumed.push_back(entry.id);
  ASSERT_GE(resumed.size(), transcript.size());
  EXPECT_EQ(std::vector<int>(resumed.begin(), resumed.begin() + static_cast<long>(transcript.size())), transcript);
  for (size_t i = transcript.size(); i < resumed.size(); ++i) EXPECT_GE(resumed[i], row);
  EXPECT_GE(DataManager::Id(), row);
  EXPECT_TRUE(game_->Owner()->ActiveInHierarchy());
  // Back in the game with the panel gone and the chat playing.
  EXPECT_FALSE(game_->settingUIComponent->IsOpen());
  EXPECT_TRUE(game_->Focused());
  EXPECT_TRUE(chat_->IsRunningOn());
}

// A self-signed certificate for 127.0.0.1 made with the openssl tool; empty when it cannot be made.
std::pair<std::string, std::string> MakeCertificate(const std::string& folder) {
  const std::string cert = folder + "/server.crt", key = folder + "/server.key";
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                              "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return {cert, key};
}

TEST_F(CloudSaveTest, OverHttpsTheServersCertificateIsCheckedAndPlainHttpGoesOnlyToThisMachine) {
  serverFolder_ = server_test::FreshFolder("tl-cloud-server");
  auto [cert, key] = MakeCertificate(serverFolder_);
  if (cert.empty()) GTEST_SKIP() << "the openssl tool could not make a certificate";
  StartServer({"--cert", cert, "--key", key});
  ASSERT_EQ(server_->Url().rfind("https://", 0), 0u) << server_->FirstLine();

  // Trusted (the certificate is the authority the settings name): the upload goes through.
  ApiConfig config = ApiConfig::Current();
  config.CA_FILE = cert;
  ApiConfig::SetCurrent(config);
  DataManager::SaveGameDataToAutoSavedGameData();
  EXPECT_EQ(Upload(), Lang(UserGameDataStorage::SAVE_DONE_TEXT));
  Confirm(PopupText());

  // Not trusted: refused before anything is sent.
  config.CA_FILE.clear();
  ApiConfig::SetCurrent(config);
  EXPECT_EQ(Upload(), engine::Format(Lang(UserGameDataStorage::SAVE_FAILED_TEXT), "NETWORK_ERROR"));
  Confirm(PopupText());

  // The same server over plain http, but under a name that is not this machine's: never sent.
  config.URL = "http://saves.example.invalid:" + std::to_string(server_->Port());
  ApiConfig::SetCurrent(config);
  EXPECT_EQ(Upload(), engine::Format(Lang(UserGameDataStorage::SAVE_FAILED_TEXT), "NETWORK_ERROR"));
  Confirm(PopupText());
}

}  // namespace
}  // namespace cloud_test
