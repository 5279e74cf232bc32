/*
 * Builds usage events as compact JSON and hands them to the publisher's bridge. GetInstance
 * creates the one instance, and its Init reads the device values, sends them to the bridge as one
 * parameter string and keeps the session id that the event builders put into their details. Those
 * builders all end in the TrackingEvent overload taking a details string, which alone talks to the
 * bridge about events and records them. Play time is separate: MarkGameScreenUp stores a start
 * tick and MeasurePlayTime subtracts it.
 */
#include "platform/BiTrackingManager.h"

#include <chrono>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/base/Log.h"
#include "sdk/PublisherBridge.h"

namespace vask::util {

namespace {
constexpr size_t kKeptEvents = 64;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::unique_ptr<BiTrackingManager>& Slot() {
  static std::unique_ptr<BiTrackingManager> instance;
  return instance;
}

BiTrackingManager::Device& CurrentDevice() {
  static BiTrackingManager::Device device;
  return device;
}

// One analytics session per run of the game.
std::int64_t RunSession() {
  // Two draws of the random device form a 64-bit seed. Shifting the result right by one clears the
  // top bit, so the signed session number is never negative.
  static const std::int64_t session = [] {
    std::random_device seed;
    std::mt19937_64 draw((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    return static_cast<std::int64_t>(draw() >> 1);
  }();
  return session;
}

std::int64_t SystemTicks() {
  using namespace std::chrono;
  // One tick is a ten-millionth of a second, so 1.5 seconds count as 15,000,000 ticks.
  return duration_cast<duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(
             system_clock::now().time_since_epoch())
      .count();
}

// Takes the value from the replaceable device function if one is set, and otherwise from the
// fallback, which is not called unless needed.
template <class T, class F>
T Read(const std::function<T()>& source, F fallback) {
  return source ? source() : fallback();
}

std::string Compact(const nlohmann::ordered_json& details) { return details.dump(); }
}  // namespace

BiTrackingManager& BiTrackingManager::GetInstance() {
  if (!Slot()) {
    // The slot, the pointer and the flag are filled before Init() runs, so a GetInstance() call
    // made during Init() would find this object instead of creating a second one.
    Slot() = std::make_unique<BiTrackingManager>();
    Instance = Slot().get();
    s_IsInit = true;
    Slot()->Init();
  }
  return *Slot();
}

void BiTrackingManager::SetDeviceForTests(Device device) { CurrentDevice() = std::move(device); }

void BiTrackingManager::ResetForTests() {
  Slot().reset();
  Instance = nullptr;
  s_IsInit = false;
  CurrentDevice() = Device{};
}

void BiTrackingManager::Init() {
  const Device& device = CurrentDevice();
  const std::string address = LocalIPAddress(
      ADDRESSFAM::IPv4, Read(device.ipv4Addresses, [] { return engine::DeviceInfo::IPv4Addresses(); }));
  const std::string id = Read(device.uniqueId, [] { return engine::DeviceInfo::UniqueId(); });
  const std::string version = Read(device.appVersion, [] { return engine::DeviceInfo::AppVersion(); });
  const std::string session = std::to_string(Read(device.analyticsSession, [] { return RunSession(); }));
  // Ten fields joined by bars, told apart by position alone: the device id fills the third, fourth
  // and sixth, and the session comes last.
  const std::string param = address + "|Lanternhall" + "|" + id + "|" + id + "|" + version + "|" + id +
                            "|android" + "|xxx" + "|xxx" + "|" + session;
  // The address and the device id go to the bridge only: the log never carries them.
  try {
    sdk::PublisherBridge::GetInstance().OneSdkSetParam(param);
  } catch (const std::exception& e) {
    engine::LogError(std::string("tracking :  error.") + e.what());
  }
  // Set even when the bridge call has failed, so that later events still carry the session.
  sessionID = session;
}

std::string BiTrackingManager::LocalIPAddress(ADDRESSFAM family, const std::vector<engine::NetworkAddress>& visited) {
  // The engine lists IPv4 only; this device reports no IPv6 address.
  if (family != ADDRESSFAM::IPv4) return {};
  std::string found;
  for (const engine::NetworkAddress& a : visited) found = a.address;
  return found;
}

void BiTrackingManager::TrackingEvent(Action eventID, const std::string& action_name) {
  // An ordered_json writes its keys in the order they are added, so the order of these assignments
  // is the order in the text sent.
  nlohmann::ordered_json details;
  details["action_name"] = action_name;
  details["session_id"] = sessionID;
  TrackingEvent(eventID, action_name, Compact(details));
}

void BiTrackingManager::TrackingEvent(Action eventID, const std::string& action_name, long long playTime) {
  nlohmann::ordered_json details;
  details["action_name"] = action_name;
  details["play_time"] = playTime;
  details["session_id"] = sessionID;
  // Compact returns a string, which selects the sending overload and not this one again.
  TrackingEvent(eventID, action_name, Compact(details));
}

void BiTrackingManager::TrackingEventGameLink(Action eventID, const std::string& action_name,
                                              const std::string& gameName, long long timestamp) {
  nlohmann::ordered_json details;
  details["action_name"] = action_name;
  details["session_id"] = sessionID;
  details["start_time"] = timestamp;
  details["game_name"] = gameName;
  TrackingEvent(eventID, action_name, Compact(details));
}

void BiTrackingManager::TrackingEvent(Action eventID, const std::string& actionName, const std::string& actionRsult) {
  try {
    sdk::PublisherBridge::GetInstance().OneSdkTrackEvent(ActionName(eventID), actionName, actionRsult);
  } catch (const std::exception& e) {
    engine::LogError(std::string("tracking :  error.") + e.what());
    return;
  }
  // Reached only if the bridge did not throw. The 65th kept event pushes out the oldest, which
  // holds the list at 64.
  events_.push_back({ActionName(eventID), actionName, actionRsult});
  if (events_.size() > kKeptEvents) events_.pop_front();
}

long long BiTrackingManager::GetTimeStamp(bool bflag) {
  using namespace std::chrono;
  // With false the result is in milliseconds: 1.5 seconds after 1970 gives 1500, where true gives
  // 1.
  if (!bflag) return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void BiTrackingManager::MarkGameScreenUp() { start_time = Read(CurrentDevice().localTicks, [] { return SystemTicks(); }); }

long long BiTrackingManager::MeasurePlayTime() {
  const std::int64_t now = Read(CurrentDevice().localTicks, [] { return SystemTicks(); });
  // Integer division drops the fraction: 25,000,000 ticks give 2 seconds. Call MarkGameScreenUp()
  // first, because start_time begins at 0 and the count would otherwise run from the clock's zero.
  play_time = (now - start_time) / kTicksPerSecond;
  return play_time;
}

const char* BiTrackingManager::ActionName(Action action) {
  // Indexed by the value of Action, so the names must stay in the enum's order. A value beyond the
  // table yields "Login"; a negative one becomes a huge size_t and does too.
  static constexpr const char* kNames[] = {"Login", "Quest", "Gameplay", "Item", "Payment",
                                           "Video", "GameLink", "Share", "Fanwai"};
  const auto i = static_cast<std::size_t>(action);
  return i < std::size(kNames) ? kNames[i] : "Login";
}

}  // namespace vask::util
