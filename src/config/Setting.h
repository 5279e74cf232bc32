#pragma once
// Tunable values read by key from the settings table (Table::SettingValue). Init() fills the container once
// the common tables are read; a key that is absent is a data error: it is logged with the table and the key
// and reads as 0, 0.0 or the empty text.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "config/SecuredSettingValue.h"

namespace CoreSystem {

class Setting {
 public:
  // The configuration of the running game (one of the core services).
  static Setting& Instance();
  // A fresh, empty configuration (each test starts from nothing).
  static void ResetForTests();

  // Fills the container from Table::SettingValue in table order, keys trimmed of surrounding white space.
  // A key present twice keeps its first row; the later one is logged.
  void Init();

  int32_t ToInt(std::string_view key) const;
  float ToFloat(std::string_view key) const;
  std::string ToString(std::string_view key) const;
  bool Contains(std::string_view key) const;
  const SecuredSettingValue* Find(std::string_view key) const;

  // Keys the game reads.
  static constexpr std::string_view USER_TICKET_DEFAULT_AMOUNT = "USER_TICKET_DEFAULT_AMOUNT";
  static constexpr std::string_view TICKET_DEFAULT_COST_AMOUNT = "TICKET_DEFAULT_COST_AMOUNT";
  static constexpr std::string_view TICKET_COST_FREE = "TICKET_COST_FREE";
  static constexpr std::string_view TICKET_COST_ONE = "TICKET_COST_ONE";
  static constexpr std::string_view TICKET_COST_BASIC = "TICKET_COST_BASIC";
  static constexpr std::string_view TICKET_COST_PREMIUM = "TICKET_COST_PREMIUM";
  static constexpr std::string_view TICKET_COST_DELUXE = "TICKET_COST_DELUXE";
  static constexpr std::string_view REWARDED_AD_REWARD_TICKET_AMOUNT = "REWARDED_AD_REWARD_TICKET_AMOUNT";
  static constexpr std::string_view NOTI_NEED_TICKET_AMOUNT = "NOTI_NEED_TICKET_AMOUNT";
  static constexpr std::string_view DEFAULT_GAME_SPEED = "DEFAULT_GAME_SPEED";
  static constexpr std::string_view MAX_GAME_SPEED = "MAX_GAME_SPEED";
  static constexpr std::string_view ACHIEVEMENT_BEGIN_INDEX = "ACHIEVEMENT_BEGIN_INDEX";
  static constexpr std::string_view HISTORY_BEGIN_INDEX = "HISTORY_BEGIN_INDEX";
  static constexpr std::string_view ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1 =
      "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1";
  static constexpr std::string_view ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2 =
      "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2";
  static constexpr std::string_view ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3 =
      "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3";
  static constexpr std::string_view REVIEW_REQUEST_STEP_1_CHAPTER = "REVIEW_REQUEST_STEP_1_CHAPTER";
  static constexpr std::string_view REVIEW_REQUEST_STEP_2_CHAPTER = "REVIEW_REQUEST_STEP_2_CHAPTER";
  static constexpr std::string_view TWITTER_URL = "TWITTER_URL";

  // Keys the settings table may carry that the game does not read.
  static constexpr std::string_view INTERSTITIAL_AD_COOL_SEC_TIME_MAX = "INTERSTITIAL_AD_COOL_SEC_TIME_MAX";
  static constexpr std::string_view GOOGLEPLAY_FREE_URL = "GOOGLEPLAY_FREE_URL";
  static constexpr std::string_view CM_ADRESS = "CM_ADRESS";
  static constexpr std::string_view GAME_LINK_NOTICE_FREE_URL = "GAME_LINK_NOTICE_FREE_URL";
  static constexpr std::string_view TICKET_1_BUNDLE_AMOUNT = "TICKET_1_BUNDLE_AMOUNT";
  static constexpr std::string_view TICKET_2_BUNDLE_AMOUNT = "TICKET_2_BUNDLE_AMOUNT";
  static constexpr std::string_view TICKET_3_BUNDLE_AMOUNT = "TICKET_3_BUNDLE_AMOUNT";
  static constexpr std::string_view GOOGLEPLAY_TICKET_1_BUNDLE_PRODUCT_ID = "GOOGLEPLAY_TICKET_1_BUNDLE_PRODUCT_ID";
  static constexpr std::string_view GOOGLEPLAY_TICKET_2_BUNDLE_PRODUCT_ID = "GOOGLEPLAY_TICKET_2_BUNDLE_PRODUCT_ID";
  static constexpr std::string_view GOOGLEPLAY_TICKET_3_BUNDLE_PRODUCT_ID = "GOOGLEPLAY_TICKET_3_BUNDLE_PRODUCT_ID";
  static constexpr std::string_view GOOGLEPLAY_REMOVE_AD_PRODUCT_ID = "GOOGLEPLAY_REMOVE_AD_PRODUCT_ID";
  static constexpr std::string_view APPLESTORE_TICKET_1_BUNDLE_PRODUCT_ID = "APPLESTORE_TICKET_1_BUNDLE_PRODUCT_ID";
  static constexpr std::string_view APPLESTORE_TICKET_2_BUNDLE_PRODUCT_ID = "APPLESTORE_TICKET_2_BUNDLE_PRODUCT_ID";
  static constexpr std::string_view APPLESTORE_TICKET_3_BUNDLE_PRODUCT_ID = "APPLESTORE_TICKET_3_BUNDLE_PRODUCT_ID";
  static constexpr std::string_view APPLESTORE_REMOVE_AD_PRODUCT_ID = "APPLESTORE_REMOVE_AD_PRODUCT_ID";
  static constexpr std::string_view APPLESTORE_FREE_URL = "APPLESTORE_FREE_URL";
  static constexpr std::string_view GOOGLEPLAY_PV_URL = "GOOGLEPLAY_PV_URL";
  static constexpr std::string_view APPLESTORE_PV_URL = "APPLESTORE_PV_URL";
  static constexpr std::string_view GAME_LINK_NOTICE_PV_URL = "GAME_LINK_NOTICE_PV_URL";
  static constexpr std::string_view ENDING_CREDIT_SHOW_EVENT = "ENDING_CREDIT_SHOW_EVENT";

 private:
  // Null (and logged) when the key is absent.
  const SecuredSettingValue* Lookup(std::string_view key) const;

  std::map<std::string, SecuredSettingValue, std::less<>> settingContainer_;
};

}  // namespace CoreSystem
