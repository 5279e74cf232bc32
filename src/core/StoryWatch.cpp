#include "core/StoryWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <system_error>

#include "chat/ChatUIComponent.h"
#include "config/Define.h"
#include "core/AppMain.h"
#include "data/BinaryReader.h"
#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "data/TableLoad.h"
#include "data/TableParser.h"
#include "data/TableTypes.h"
#include "engine/base/Format.h"
#include "engine/base/LimitedRead.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/GameUIComponent.h"
#include "state/DataManager.h"
#include "state/StoryChange.h"

extern char** environ;

namespace core {

namespace fs = std::filesystem;
using vask::data::SavedChatData;
using vask::util::DataManager;

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The two tables of `chapter` from `folder`, read at once into the chapter registries; the registries stay as
// they were when a file cannot be read.
bool ReadChapterNow(const std::string& folder, int chapter, std::string& why) {
  const std::string names[] = {"ChatData" + std::to_string(chapter), "Chat" + std::to_string(chapter) + "KOR"};
  std::vector<uint8_t> bytes[2];
  for (int i = 0; i < 2; ++i) {
    auto read = engine::ReadLimitedFile(folder + "/" + names[i] + ".bytes", engine::kMaxTableBytes, why);
    if (!read) return false;
    bytes[i] = std::move(*read);
  }
  Table::ClearChatDataTables();
  // The chapter's music and background by row are indexed as rows arrive; the old rows' entries go first.
  if (DataBaseManager* database = DataBaseManager::Ins()) {
    database->chatDataByChapterBgm.erase(chapter);
    database->chatDataByChapterBgImage.erase(chapter);
  }
  for (int i = 0; i < 2; ++i) {
    ForEachTableType([&]<class T>() {
      if (T::TableName() != names[i]) return;
      BinaryReader reader(bytes[i].data(), bytes[i].size());
      ParseRows<T>(reader);
    });
  }
  return true;
}

// Where play goes on after the story was rebuilt under it, by the story-change rule (the row it was at, else
// the newest row of the transcript the story still has, else the chapter's first row; 0: none), and the
// transcript to show from there.
int ResumeRowAfterRebuild(int savedId, std::vector<SavedChatData>& transcript) {
  const vask::util::RowExists exists = [](int id) { return Table::ChatData().ContainsKey(id); };
  const int resume = vask::util::ResumeRowAfterStoryChange(savedId, transcript, exists);
  if (resume != 0) transcript = vask::util::TranscriptForResume(resume, transcript, exists);
  return resume;
}

}  // namespace

StoryWatch::~StoryWatch() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  if (activityCheck_ >= 0) engine::Runtime::RemoveActivityCheck(activityCheck_);
  if (!work_.empty()) {
    std::error_code ec;
    fs::remove_all(work_, ec);
  }
}

std::string StoryWatch::Configure(Options options) {
  options_ = std::move(options);
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "threadlight-watch-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    ShowBanner("Story watch: cannot make a folder for the tables under " + base.string());
    return {};
  }
  work_ = pattern;
  // Keeps the loop from idling while a build runs, so its end is seen at once.
  activityCheck_ = engine::Runtime::AddActivityCheck([this] { return child_ > 0; });
  seen_ = Look();
  // The first tables before the boot reads any.
  if (StartBuild()) WaitForBuild();
  reloadPending_ = false;
  return current_;
}

StoryWatch::Snapshot StoryWatch::Look() const {
  Snapshot snapshot;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(options_.sources, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".tsv") continue;
    const auto time = it->last_write_time(ec).time_since_epoch().count();
    snapshot[it->path().string()] = {static_cast<int64_t>(time), it->file_size(ec)};
  }
  return snapshot;
}

bool StoryWatch::StartBuild() {
  building_ = engine::Format("{0}/tables-{1}", work_, ++generation_);
  const std::string output = work_ + "/build-output.txt";
  // Arguments as they are, no shell between: a folder name is never read as a command.
  std::vector<std::string> args = {options_.storyTool, "build", options_.sources, building_};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, args[0].c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  ++builds_;
  if (error != 0) {
    ShowBanner(engine::Format("Story watch: cannot run {0}: {1}", options_.storyTool, std::strerror(error)));
    return false;
  }
  child_ = pid;
  buildStarted_ = Now();
  return true;
}

std::string StoryWatch::FirstError() const {
  std::string error;
  auto text = engine::ReadLimitedText(work_ + "/build-output.txt", engine::kMaxTextFileBytes, error);
  if (!text) return error;
  std::istringstream lines(*text);
  std::string line, first, last;
  // "<file>:<line>[:<column>]: ...": the place a writer looks at, with the file named from the sources folder.
  static const std::regex place(R"(^(.+?):(\d+)(:\d+)?: .*)");
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (last.empty() && first.empty() && std::regex_match(line, place)) first = line;
    last = line;
  }
  std::string shown = first.empty() ? last : first;
  std::string prefix = options_.sources;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  if (shown.rfind(prefix, 0) == 0) shown = shown.substr(prefix.size());
  return shown;
}

void StoryWatch::Finish(int status) {
  std::error_code ec;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_directory(building_, ec)) {
    if (!previous_.empty()) fs::remove_all(previous_, ec);
    previous_ = current_;
    current_ = building_;
    TableLoad::SetDataFolder(current_);
    HideBanner();
    engine::LogInfo("Story watch: tables rebuilt in " + current_);
    reloadPending_ = true;
    return;
  }
  fs::remove_all(building_, ec);
  const std::string why = WIFEXITED(status) ? FirstError() : std::string("the build was stopped");
  engine::LogWarning("Story watch: the build failed: " + why);
  ShowBanner("Story build failed: " + why + "\nThe game plays the last good tables.");
}

void StoryWatch::WaitForBuild() {
  int status = 0;
  ::waitpid(child_, &status, 0);
  child_ = -1;
  Finish(status);
}

void StoryWatch::Update() {
  if (child_ > 0) {
    int status = 0;
    const pid_t done = ::waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      child_ = -1;
      Finish(status);
    } else if (Now() - buildStarted_ > options_.buildTimeoutSeconds) {
      ::kill(child_, SIGKILL);
      WaitForBuild();
    }
  }
  if (reloadPending_) Reload();
  sinceLook_ += engine::Time::UnscaledDeltaTime();
  if (child_ > 0 || sinceLook_ < options_.pollSeconds) return;
  sinceLook_ = 0;
  Snapshot now = Look();
  if (now == seen_) return;
  seen_ = std::move(now);
  if (StartBuild() && options_.waitForBuild) {
    WaitForBuild();
    if (reloadPending_) Reload();
  }
}

void StoryWatch::Reload() {
  auto* game = vask::ui::GameUIComponent::Get();
  vask::ui::ChatUIComponent* chat = game ? game->chatUIComponent : nullptr;
  // Before play starts the next chapter load reads the new tables by itself.
  if (!game || !chat || !game->Owner()->ActiveInHierarchy() || current_.empty()) {
    reloadPending_ = false;
    return;
  }
  // Not in the middle of a fade, a chapter change or an outcome screen: those go on with the old rows and
  // the reload follows when they are done.
  AppMain* app = AppMain::Ins();
  if ((app && app->SceneManager().IsMoving()) || !game->interactable) return;
  reloadPending_ = false;

  const int saved = DataManager::Id();
  const int chapter = saved / vask::global::Define::CHAPTER_DIGIT_VAR;
  std::string why;
  if (!ReadChapterNow(current_, chapter, why)) {
    ShowBanner(engine::Format("Story watch: chapter {0} cannot be read from the new tables: {1}", chapter, why));
    return;
  }
  std::vector<SavedChatData> transcript = chat->SaveChatDataList();
  const int resume = ResumeRowAfterRebuild(saved, transcript);
  if (resume == 0) {
    ShowBanner(engine::Format("Story watch: chapter {0} has none of the rows play was at, nor its first row", chapter));
    return;
  }
  chat->StopAllRoutines();
  DataManager::SetId(resume);
  // The chat starts again from the saved game: its transcript is the one on screen.
  DataManager::SaveProgress(&transcript);
  chat->BeginPlay();
  ++reloads_;
  engine::LogInfo(engine::Format("Story watch: chapter {0} reloaded; play goes on at {1}{2}", chapter, resume,
                                 resume == saved ? "" : engine::Format(" (row {0} is gone)", saved)));
}

void StoryWatch::ShowBanner(const std::string& text) {
  bannerText_ = text;
  engine::GameObject* root = Owner();
  if (!root) return;
  if (!banner_) {
    banner_ = engine::GameObject::Create("StoryWatchBanner", root);
    auto& t = banner_->Transform();
    // Under the title bar, across the screen.
    t.SetAnchors({0, 0}, {1, 0});
    t.SetPivot({0.5f, 0});
    t.SetAnchoredPosition({0, 170});
    t.SetSizeDelta({-60, 200});
    auto* panel = banner_->AddComponent<engine::Image>();
    panel->SetSpriteName("panel");
    panel->SetImageType(engine::Image::Type::Sliced);
    panel->SetColor(engine::Color{0x7A / 255.0f, 0x1F / 255.0f, 0x2B / 255.0f, 0.95f});
    engine::GameObject* label = engine::GameObject::Create("Text", banner_);
    auto& lt = label->Transform();
    lt.SetAnchors({0, 0}, {1, 1});
    lt.SetSizeDelta({-64, -40});
    bannerLabel_ = label->AddComponent<engine::Text>();
    bannerLabel_->SetFontName("NotoSansKR-Medium");
    bannerLabel_->SetFontSize(32);
    bannerLabel_->SetColor(engine::Color{1, 1, 1, 1});
    bannerLabel_->SetLineSpacing(1.25f);
    bannerLabel_->SetWrap(true);
    bannerLabel_->SetRichText(false);
  }
  bannerLabel_->SetText(text);
  // As tall as its text: the canvas is 1080 wide, the banner 60 narrower, its text 64 narrower still.
  const float height = bannerLabel_->PreferredHeight(1080 - 60 - 64);
  banner_->Transform().SetSizeDelta({-60, std::ceil(height) + 40});
  banner_->SetActive(true);
  // Over everything, the popups included.
  banner_->SetSiblingIndex(static_cast<int>(root->ChildCount()) - 1);
}

void StoryWatch::HideBanner() {
  bannerText_.clear();
  if (banner_) banner_->SetActive(false);
}

}  // namespace core
