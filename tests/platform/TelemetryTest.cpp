// Usage events: the parameter line before the first event, the details of each event in the publisher's key
// order, play time, the address rule, the bridge's file with its roll-over, and a failing bridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "platform/BiTrackingManager.h"
#include "sdk/PublisherBridge.h"
#include "support/Services.h"

namespace {

using vask::util::BiTrackingManager;
using Action = BiTrackingManager::Action;
namespace fs = std::filesystem;

// Follows usage events from the tracking manager through the publisher bridge into a JSON-lines
// file, which the tests read back. SetUp points the bridge at a temporary file and gives the
// manager a made-up device whose addresses and clock are fields of the fixture. The manager is
// created by the first GetInstance, which also sends the parameter line, so a test must change the
// addresses, the size limit or the log capture before that call.
class TelemetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time in separate folders.
    folder_ = fs::temp_directory_path() / ("tl-telemetry-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, since old lines would
    // upset the line counts.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    testsupport::ResetServices();
    sdk::PublisherBridge::GetInstance().SetFileForTests(File());
    BiTrackingManager::Device device;
    // Reads the field at the time of the call, so a test can still change addresses_ after SetUp.
    device.ipv4Addresses = [this] { return addresses_; };
    device.uniqueId = [] { return std::string("0123456789abcdef0123456789abcdef"); };
    device.appVersion = [] { return std::string("1.2.3"); };
    // Time moves only when a test changes ticks_.
    device.localTicks = [this] { return ticks_; };
    device.analyticsSession = [] { return std::int64_t{424242}; };
    BiTrackingManager::SetDeviceForTests(device);
  }
  void TearDown() override {
    testsupport::ResetServices();
    fs::remove_all(folder_);
  }

  std::string File() const { return (folder_ / "telemetry.jsonl").string(); }
  // ordered_json keeps the keys as they stand in the file, while plain json would sort them and
  // hide a wrong order. A broken line makes parse throw, which fails the test.
  static std::vector<nlohmann::ordered_json> ReadLines(const std::string& path) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }
  static std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
  }

  fs::path folder_;
  // The loopback address comes first, so taking the last entry gives the wlan0 address.
  std::vector<engine::NetworkAddress> addresses_{{"lo", "127.0.0.1"}, {"wlan0", "192.168.7.31"}};
  // Ticks of 100 ns, 10,000,000 to the second.
  std::int64_t ticks_ = 0;
};

TEST_F(TelemetryTest, TheFirstEventMakesTheManagerAndSendsTheParameterLineFirst) {
  // Must come before any GetInstance call, which would already set the flag.
  EXPECT_FALSE(BiTrackingManager::s_IsInit);
  BiTrackingManager::GetInstance().TrackingEvent(Action::Login, "game_boot");
  EXPECT_TRUE(BiTrackingManager::s_IsInit);
  EXPECT_EQ(BiTrackingManager::Instance, &BiTrackingManager::GetInstance());
  // The bridge gets the whole line; the last of the two interfaces' addresses leads it.
  EXPECT_EQ(sdk::PublisherBridge::GetInstance().LastParam(),
            "192.168.7.31|Lanternhall|0123456789abcdef0123456789abcdef|0123456789abcdef0123456789abcdef|1.2.3|"
            "0123456789abcdef0123456789abcdef|android|xxx|xxx|424242");
  EXPECT_EQ(BiTrackingManager::GetInstance().sessionID, "424242");

  auto lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 2u);
  // The file gets a masked copy: the address and the three fields with the device id become ***,
  // while LastParam above holds them in full.
  EXPECT_EQ(lines[0]["param"], "***|Lanternhall|***|***|1.2.3|***|android|xxx|xxx|424242");
  EXPECT_EQ(lines[1]["type"], "Login");
  EXPECT_EQ(lines[1]["name"], "game_boot");
}

TEST_F(TelemetryTest, EachEventCarriesItsDetailsInThePublishersKeyOrder) {
  // The clock stands at 5 s, yet game_active must report the 60 passed to it.
  ticks_ = 5 * 10'000'000LL;
  BiTrackingManager& tracking = BiTrackingManager::GetInstance();
  tracking.TrackingEvent(Action::Login, "game_boot");
  tracking.TrackingEvent(Action::Login, "enter_game");
  tracking.TrackingEvent(Action::Login, "game_active", 60);
  tracking.TrackingEventGameLink(Action::GameLink, "GameLink_press", "Quillmere", 1767225600);

  struct Case {
    const char* type;
    const char* name;
    std::vector<std::string> keys;
  };
  // play_time goes before session_id, but the link's start_time and game_name come after it.
  const Case cases[] = {
      {"Login", "game_boot", {"action_name", "session_id"}},
      {"Login", "enter_game", {"action_name", "session_id"}},
      {"Login", "game_active", {"action_name", "play_time", "session_id"}},
      {"GameLink", "GameLink_press", {"action_name", "session_id", "start_time", "game_name"}},
  };
  auto lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 1u + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& line = lines[i + 1];
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(line["type"], cases[i].type);
    EXPECT_EQ(line["name"], cases[i].name);
    EXPECT_EQ(Keys(line["details"]), cases[i].keys);
    EXPECT_EQ(line["details"]["action_name"], cases[i].name);
    EXPECT_EQ(line["details"]["session_id"], "424242");
  }
  EXPECT_EQ(lines[3]["details"]["play_time"], 60);
  EXPECT_EQ(lines[4]["details"]["start_time"], 1767225600);
  EXPECT_EQ(lines[4]["details"]["game_name"], "Quillmere");
  // The sender hands the details over as compact JSON text.
  EXPECT_EQ(tracking.Events().back().details,
            R"({"action_name":"GameLink_press","session_id":"424242","start_time":1767225600,"game_name":"Quillmere"})");
}

TEST_F(TelemetryTest, PlayTimeCountsWholeSecondsSinceTheGameScreenCameUp) {
  BiTrackingManager& tracking = BiTrackingManager::GetInstance();
  // Starts at 1,000 s instead of 0, so a result of 60 proves that the mark is subtracted.
  ticks_ = 1'000 * 10'000'000LL;
  tracking.MarkGameScreenUp();
  // 609,999,999 ticks after the mark are 60.9999999 s, which count as 60.
  ticks_ += 60 * 10'000'000LL + 9'999'999;  // a fraction of a second more is cut off
  EXPECT_EQ(tracking.MeasurePlayTime(), 60);
  // Takes the fraction back out: 60 s and 90 s make exactly 1,500,000,000 ticks, or 150 s.
  // Measuring at 60 did not move the mark.
  ticks_ += 90 * 10'000'000LL - 9'999'999;  // a focus loss does not reset the count
  EXPECT_EQ(tracking.MeasurePlayTime(), 150);
  EXPECT_EQ(tracking.play_time, 150);
}

TEST_F(TelemetryTest, TheAddressIsTheLastIPv4FoundAndEmptyWithoutOne) {
  using ADDRESSFAM = BiTrackingManager::ADDRESSFAM;
  EXPECT_EQ(BiTrackingManager::LocalIPAddress(ADDRESSFAM::IPv4, {{"eth0", "10.0.0.2"}, {"wlan0", "10.0.0.9"}}),
            "10.0.0.9");
  EXPECT_EQ(BiTrackingManager::LocalIPAddress(ADDRESSFAM::IPv4, {}), "");
  // An IPv4 address is not offered in place of a missing IPv6 one.
  EXPECT_EQ(BiTrackingManager::LocalIPAddress(ADDRESSFAM::IPv6, {{"eth0", "10.0.0.2"}}), "");

  addresses_.clear();
  // Creating the manager is enough to send the parameter line; no event is needed.
  BiTrackingManager::GetInstance();
  // rfind with position 0 tests only the start of the line. A leading separator means the address
  // field is empty but still there, so the other fields keep their places.
  EXPECT_EQ(sdk::PublisherBridge::GetInstance().LastParam().rfind("|Lanternhall|", 0), 0u);
}

TEST_F(TelemetryTest, TheAddressAndTheDeviceIdNeverReachTheLog) {
  // Capturing starts before the manager exists, so whatever is logged while the parameter line is
  // sent is covered too.
  engine::LogCapture log;
  BiTrackingManager::GetInstance().TrackingEvent(Action::Login, "game_boot");
  for (const std::string& line : log.Texts()) {
    EXPECT_EQ(line.find("192.168.7.31"), std::string::npos) << line;
    // The device id is this 16-character run twice, so finding half of it would already fail.
    EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
  }
  std::ifstream in(File());
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file.find("192.168.7.31"), std::string::npos);
  EXPECT_EQ(file.find("0123456789abcdef"), std::string::npos);
}

TEST_F(TelemetryTest, AFailingBridgeCostsOnlyItsEvent) {
  engine::LogCapture log;
  // The manager is made before the failure is armed; otherwise the parameter line would use it up
  // instead of the event.
  BiTrackingManager& tracking = BiTrackingManager::GetInstance();
  sdk::PublisherBridge::GetInstance().FailNextCall("bridge activity not found");
  tracking.TrackingEvent(Action::Login, "enter_game");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "tracking :  error.bridge activity not found"));
  tracking.TrackingEvent(Action::Login, "game_active", 3);
  auto lines = ReadLines(File());
  // The parameter line and game_active: the failed enter_game left no line, and the failure did
  // not carry over to the next call.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["name"], "game_active");
  // Events keeps only what the bridge accepted.
  ASSERT_EQ(tracking.Events().size(), 1u);

  // A file that cannot be written fails the same way.
  sdk::PublisherBridge::GetInstance().SetFileForTests((folder_ / "telemetry.jsonl" / "x").string());
  // The path treats the existing telemetry file as a folder, so opening it fails.
  tracking.TrackingEvent(Action::Login, "game_boot");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "tracking :  error."));
  EXPECT_EQ(tracking.Events().size(), 1u);
}

TEST_F(TelemetryTest, TheFileRollsOverBeforeItPassesItsLimit) {
  sdk::PublisherBridge& bridge = sdk::PublisherBridge::GetInstance();
  // Set before the manager is made, so the parameter line counts towards the limit as well.
  bridge.SetMaxBytesForTests(600);
  BiTrackingManager& tracking = BiTrackingManager::GetInstance();
  // Each line is over 100 bytes, so 20 of them far exceed 600 and force a roll-over. The play time
  // numbers the events from 0 to 19.
  for (int i = 0; i < 20; ++i) tracking.TrackingEvent(Action::Login, "game_active", i);
  ASSERT_TRUE(fs::exists(File() + ".1"));
  EXPECT_LE(fs::file_size(File()), 600u);
  EXPECT_LE(fs::file_size(File() + ".1"), 600u);
  // Nothing is lost at the seam: the newest line is the last of the current file, the one before it either
  // the current file's previous line or the last of the rolled file.
  auto current = ReadLines(File());
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back()["details"]["play_time"], 19);
  auto rolled = ReadLines(File() + ".1");
  ASSERT_FALSE(rolled.empty());
  // If the newest event caused the roll-over, it stands alone in the current file, and event 18 is
  // the last line of the rolled one.
  const int before = current.size() > 1 ? current[current.size() - 2]["details"]["play_time"].get<int>()
                                        : rolled.back()["details"]["play_time"].get<int>();
  EXPECT_EQ(before, 18);
}

TEST_F(TelemetryTest, TheTimeStampIsTheWholeSecondsOfTheUtcClock) {
  // The stamp is held between two readings of the clock, because comparing it with one would fail
  // whenever a second turns over in between.
  const long long before = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
  const long long stamp = BiTrackingManager::GetTimeStamp(true);
  const long long after = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

}  // namespace
