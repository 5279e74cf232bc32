/*
 * Checks how text, bytes and JSON are loaded by name from a root folder, both directly and through
 * a worker thread. The fixture builds a real folder tree on disk, points Resources at it, and
 * takes both down after each test. An async load is read by the worker but handed over by the
 * frame loop, so the tests alternate between waiting for the worker and stepping a frame. Failures
 * are checked twice, in the result and in the captured log.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>

#include "Recorder.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/ResourcesJson.h"
#include "engine/scene/Time.h"

namespace scene_test {
namespace {
using engine::Resources;
using engine::Runtime;

class ResourcesTest : public SceneTest {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not a
    // literal; root_ then copies the finished path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tl-scene-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ + "/Root/Prefabs");
    Write("Root/Prefabs/Cell.json", R"({"name": "cell", "size": [100, 40]})");
    Write("Root/notes.txt", "hello");
    Write("Root/Broken.json", "{\"open\": ");
    // This file lies beside Root and not in it, so "../secret.txt" names something that exists,
    // and a refusal cannot be mistaken for a missing file.
    Write("secret.txt", "outside");
    Resources::SetRoot(root_ + "/Root");
  }
  void TearDown() override {
    Resources::ResetForTests();
    // The error_code overload reports a failed removal without throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ + "/" + rel, std::ios::binary) << text;
  }
  // Steps frames until the load is done (a bounded number), returning the frame it completed in.
  template <class T>
  int64_t StepUntilDone(const engine::ResourceLoad<T>& load) {
    // Waiting for the worker alone is not enough, because IsDone turns true only when a frame
    // delivers the result. The bound of 100 lets a load that stays unfinished fail the caller's
    // IsDone check and not hang the run.
    for (int i = 0; i < 100 && !load.IsDone(); ++i) {
      Resources::WaitForWorker();
      Runtime::Step(0.01);
    }
    return engine::Time::FrameCount();
  }
  std::string root_;
};

TEST_F(ResourcesTest, LoadsByNameWithOrWithoutExtension) {
  EXPECT_EQ(Resources::LoadText("notes.txt"), "hello");
  EXPECT_EQ(Resources::LoadText("notes"), "hello");
  auto bytes = Resources::LoadBytes("notes");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 5u);
  auto json = engine::LoadJson("Prefabs/Cell");
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["size"][1], 40);
  EXPECT_TRUE(Resources::Exists("Prefabs/Cell"));
  EXPECT_FALSE(Resources::Exists("Prefabs"));  // a folder is not a resource
}

TEST_F(ResourcesTest, NamesThatLeaveTheRootAreRefusedAndLogged) {
  // The explicit length of 10 keeps the zero byte inside the name. Built from the bare literal,
  // the string would end at "notes", which is a valid resource.
  const std::string refused[] = {"../secret.txt", "Prefabs/../../secret", "/etc/hostname",
                                 std::string("notes\0.txt", 10), "Prefabs\\Cell.json"};
  for (const auto& name : refused) {
    engine::LogCapture capture;
    EXPECT_FALSE(Resources::LoadText(name)) << name;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Resources: refused name")) << name;
    auto load = Resources::LoadTextAsync(name);
    StepUntilDone(load);
    EXPECT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Ok()) << name;
  }
}

TEST_F(ResourcesTest, MissingFileReportsFailure) {
  engine::LogCapture capture;
  EXPECT_FALSE(Resources::LoadText("Prefabs/Nothing"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Resources: no resource \"Prefabs/Nothing\""));
  capture.Clear();
  auto load = Resources::LoadBytesAsync("Nothing");
  StepUntilDone(load);
  EXPECT_TRUE(load.IsDone());
  EXPECT_FALSE(load.Ok());
  // A failed load still has a value that can be read, and it is empty.
  EXPECT_TRUE(load.Value().empty());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Resources: no resource \"Nothing\""));
}

TEST_F(ResourcesTest, MalformedJsonIsLoggedWithItsName) {
  engine::LogCapture capture;
  EXPECT_FALSE(engine::LoadJson("Broken"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Resources: \"Broken\" is not valid JSON"));
  auto load = engine::LoadJsonAsync("Broken");
  StepUntilDone(load);
  EXPECT_TRUE(load.IsDone());
  EXPECT_FALSE(load.Ok());
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnTheMainThreadInALaterFrame) {
  int callbacks = 0;
  auto load = Resources::LoadTextAsync("notes");
  load.OnComplete([&] { ++callbacks; });
  Resources::WaitForWorker();  // the file is read, but the answer waits for the frame loop
  EXPECT_FALSE(load.IsDone());
  EXPECT_EQ(callbacks, 0);
  Runtime::Step(0.01);
  EXPECT_TRUE(load.Ok());
  EXPECT_EQ(load.Value(), "hello");
  EXPECT_EQ(callbacks, 1);
  load.OnComplete([&] { ++callbacks; });  // already done: runs at once
  EXPECT_EQ(callbacks, 2);
}

// A slow worker (a loaded machine) must not move the frame a stepped run sees the answer on; the real clock
// never waits for it.
TEST_F(ResourcesTest, SteppedClockDeliversASlowLoadOnTheFrameItWasAskedIn) {
  for (bool stepped : {true, false}) {
    SCOPED_TRACE(stepped ? "stepped clock" : "real clock");
    engine::SetQueueWaitsForWorkers(stepped);
    std::atomic<bool> release{false};
    // This job occupies the worker ahead of the load. With the stepped clock it ends by itself
    // after 150 ms, so Step has to wait for it; with the real clock it spins until release, so the
    // load cannot be done when Step returns.
    engine::detail::RunOnResourceWorker([&] {
      if (stepped) std::this_thread::sleep_for(std::chrono::milliseconds(150));
      else
        while (!release) std::this_thread::yield();
    });
    auto load = Resources::LoadTextAsync("notes");
    Runtime::Step(0.01);
    EXPECT_EQ(load.IsDone(), stepped);
    // Must come before StepUntilDone, whose WaitForWorker would otherwise wait on a job that is
    // still spinning.
    release = true;
    if (!stepped) StepUntilDone(load);
    EXPECT_TRUE(load.Ok());
    // The setting outlives the loop body, so it is put back for the tests that follow.
    engine::SetQueueWaitsForWorkers(false);
  }
}

TEST_F(ResourcesTest, RoutineAwaitsAnAsyncLoad) {
  std::string seen;
  int64_t resumedIn = 0;
  // The captures live in this closure and not in the coroutine, so body must outlive the routine;
  // calling a temporary lambda would leave them dangling.
  auto body = [&]() -> engine::Routine {
    auto json = engine::LoadJsonAsync("Prefabs/Cell");
    co_await json;
    seen = json.Ok() ? json.Value()["name"].get<std::string>() : "failed";
    resumedIn = engine::Time::FrameCount();
  };
  engine::StartRoutine(body(), engine::GameObject::Create("loader")->AddComponent<Marker>());
  for (int i = 0; i < 100 && seen.empty(); ++i) {
    Resources::WaitForWorker();
    Runtime::Step(0.01);
  }
  EXPECT_EQ(seen, "cell");
  EXPECT_GE(resumedIn, 2);  // delivered at the end of one frame, resumed in the next
}

TEST_F(ResourcesTest, NoRootFolderIsAnError) {
  // Undoes the SetRoot from SetUp. The files are still on disk, so only the unset root can make
  // the load fail.
  Resources::ResetForTests();
  engine::LogCapture capture;
  EXPECT_FALSE(Resources::LoadText("notes"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "no root folder set"));
}

}  // namespace
}  // namespace scene_test
