#pragma once
// Usage events for the publisher's analytics, sent through the publisher's bridge (sdk::PublisherBridge).
// One lazily made instance; main thread only. A bridge call that fails costs only its event.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/DeviceInfo.h"

namespace vask::util {

class BiTrackingManager {
 public:
  enum class Action { Login = 0, Quest = 1, Gameplay = 2, Item = 3, Payment = 4, Video = 5, GameLink = 6, Share = 7,
                      Fanwai = 8 };
  enum class Login_name {
    game_boot = 1, login_show = 2, login_click = 3, login_success = 4, enter_game = 5, guide_begin = 6,
    guide_begin_n = 7, guide_step_n = 8, guide_end_n = 9, finish_all_guide = 10, load_mainlevel = 11,
    load_level = 12, game_active = 13, first_3min_click = 14,
  };
  enum class Game_Link { GameLink_press = 1 };
  // The rest of the publisher's vocabulary, as far as its names are known; the game sends none of them.
  enum class Quest_name { daily_checkin = 1, Interrupt_game = 8 };
  enum class Gameplay_name { energe_popup = 1, level_failed = 5 };
  enum class Item_name { gold_buy_item = 1, item_destroy = 6 };
  enum class Video_name { video_press = 1, video_playfail = 9 };
  enum class Fanwai_name { fanwai_press = 1, fanwai_close = 2, fanwai_playend = 3 };
  enum class Share_name { share_press = 1, share_success = 2 };
  enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

  // What the manager reads from the device; tests replace it before the first GetInstance().
  struct Device {
    std::function<std::vector<engine::NetworkAddress>()> ipv4Addresses;  // in the order they are visited
    std::function<std::string()> uniqueId;
    std::function<std::string()> appVersion;
    std::function<std::int64_t()> localTicks;  // the local clock in 100 ns ticks
    std::function<std::int64_t()> analyticsSession;
  };

  // One event as handed to the bridge (the last few are kept, for tests and the developer overlay).
  struct Event {
    std::string actionType;
    std::string actionName;
    std::string details;
  };

  static inline BiTrackingManager* Instance = nullptr;
  static inline bool s_IsInit = false;

  std::string sessionID;
  std::int64_t start_time = 0;
  std::int64_t play_time = 0;
  std::string game_name;

  // Makes the instance and runs Init() on first use.
  static BiTrackingManager& GetInstance();
  static void SetDeviceForTests(Device device);
  static void ResetForTests();

  void TrackingEvent(Action eventID, const std::string& action_name);
  void TrackingEvent(Action eventID, const std::string& action_name, long long play_time);
  void TrackingEventGameLink(Action eventID, const std::string& action_name, const std::string& game_name,
                             long long timestamp);
  // The sender of all the above: the bridge gets the type's name, the name and the details.
  void TrackingEvent(Action eventID, const std::string& actionName, const std::string& actionRsult);

  // With true, whole seconds from 1970-01-01 00:00 UTC to now.
  static long long GetTimeStamp(bool bflag);
  // The last address of that family over every interface; empty when there is none.
  static std::string LocalIPAddress(ADDRESSFAM family, const std::vector<engine::NetworkAddress>& visited);

  // The game screen came up: play time counts from here.
  void MarkGameScreenUp();
  // Whole seconds since the game screen came up (kept in play_time).
  long long MeasurePlayTime();

  static const char* ActionName(Action action);
  const std::deque<Event>& Events() const { return events_; }

 private:
  void Init();

  std::deque<Event> events_;
};

}  // namespace vask::util
