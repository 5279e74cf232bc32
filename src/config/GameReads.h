#pragma once
// What the game reads by itself from a story's tables and resources, whatever the story says: the settings
// keys, the audio ids, the sprites, the interface texts and the picture atlases. The game takes its atlas
// list from here and the story tool's lint checks a story against all of them, so the two cannot drift.
#include <string_view>

#include "config/Define.h"
#include "config/Setting.h"

namespace vask::global::GameReads {

struct Named {
  const char* name;
  std::string_view value;
};
struct NamedId {
  const char* name;
  int value;
};

// The settings keys the game reads; a story's settings table must carry each of them.
using S = CoreSystem::Setting;
inline constexpr std::string_view SettingKeys[] = {
    S::USER_TICKET_DEFAULT_AMOUNT, S::TICKET_DEFAULT_COST_AMOUNT, S::TICKET_COST_FREE, S::TICKET_COST_ONE,
    S::TICKET_COST_BASIC, S::TICKET_COST_PREMIUM, S::TICKET_COST_DELUXE, S::REWARDED_AD_REWARD_TICKET_AMOUNT,
    S::NOTI_NEED_TICKET_AMOUNT, S::DEFAULT_GAME_SPEED, S::MAX_GAME_SPEED, S::ACHIEVEMENT_BEGIN_INDEX,
    S::HISTORY_BEGIN_INDEX, S::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1,
    S::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2, S::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3,
    S::REVIEW_REQUEST_STEP_1_CHAPTER, S::REVIEW_REQUEST_STEP_2_CHAPTER, S::TWITTER_URL};

// What the game plays, shows and looks up by itself, whatever the story says.
inline constexpr Named Audio[] = {
    {"DEFAULT_BGM", Define::DEFAULT_BGM}, {"ENDING_BGM", Define::ENDING_BGM}, {"UI_CLICK_EFM", Define::UI_CLICK_EFM},
    {"SELECT_CLICK_EFM", Define::SELECT_CLICK_EFM}, {"INTRO_CLICK_EFM", Define::INTRO_CLICK_EFM}};
inline constexpr Named Sprites[] = {
    {"DEFAULT_BG_IMG", Define::DEFAULT_BG_IMG}, {"ACHIVE_LOCK_IMG", Define::ACHIVE_LOCK_IMG},
    {"ARTIFACTS_LOCK_IMG", Define::ARTIFACTS_LOCK_IMG}, {"DEFAULT_LOCK_IMG", Define::DEFAULT_LOCK_IMG},
    {"TIMELINE_LOCK_IMG", Define::TIMELINE_LOCK_IMG}, {"TIMELINE_SUBITEM_LOCK_IMG", Define::TIMELINE_SUBITEM_LOCK_IMG},
    {"ENDING_LOCK_IMG", Define::ENDING_LOCK_IMG}, {"THUMBNAIL_DEFAULT", Define::THUMBNAIL_DEFAULT},
    {"THUMBNAIL_UNKNOWN", Define::THUMBNAIL_UNKNOWN}, {"the missing-picture fallback", "Images/error"},
    {"the title picture", "title"}, {"the Korean title picture", "title_KOR"}, {"the English title picture", "title_ENG"},
    {"the Chinese title picture", "title_CNS"}};
inline constexpr NamedId InterfaceTexts[] = {
    {"TAP_TO_CONTINUE", Define::TAP_TO_CONTINUE}, {"TURN_ON_MUSIC", Define::TURN_ON_MUSIC},
    {"ACHIEVEMENT", Define::ACHIEVEMENT}, {"ALBUM", Define::ALBUM}, {"CHARACTER", Define::CHARACTER},
    {"TIME_LINE", Define::TIME_LINE}, {"SET_TITLE", Define::SET_TITLE}, {"FAVOR", Define::FAVOR}, {"MAX", Define::MAX},
    {"PRE_HISTORY", Define::PRE_HISTORY}, {"SETTING", Define::SETTING}, {"BGM_MUSIC", Define::BGM_MUSIC},
    {"EFFECT_SOUND", Define::EFFECT_SOUND}, {"GAME_SPEED", Define::GAME_SPEED}, {"LANGUAGE", Define::LANGUAGE},
    {"CREDIT", Define::CREDIT}, {"ARE_U_SET_TITLE", Define::ARE_U_SET_TITLE}, {"ALBUM_UNLOCK_TXT", Define::ALBUM_UNLOCK_TXT},
    {"BTN_TXT_YES", Define::BTN_TXT_YES}, {"BTN_TXT_NO", Define::BTN_TXT_NO}, {"TXT_DATA_LODING", Define::TXT_DATA_LODING},
    {"SAVE_GAME_DATA", Define::SAVE_GAME_DATA}, {"LOAD_GAME_DATA", Define::LOAD_GAME_DATA},
    {"GOTO_CHECK_POINT", Define::GOTO_CHECK_POINT}, {"ENDING_CREDIT_UI_MAIN_TXT", Define::ENDING_CREDIT_UI_MAIN_TXT},
    {"ACHIEVEMENT_UNLOCK_TXT", Define::ACHIEVEMENT_UNLOCK_TXT}, {"STORE", Define::STORE},
    {"RESTART_TXT", Define::RESTART_TXT}, {"CHECK_POINT_POP_TITLE", Define::CHECK_POINT_POP_TITLE},
    {"TAP_TO_DESCRIPTION", Define::TAP_TO_DESCRIPTION}, {"TXT_TITLE_LOADING", Define::TXT_TITLE_LOADING},
    {"CHAT_TAB_LABEL", Define::CHAT_TAB_LABEL}};

// The story's picture atlases the sprite-atlas manager loads, in its lookup order; the title interface's
// atlas is named in the main scene (AppMain's "uiAtlas", "UI" in the game's scene).
inline constexpr std::string_view StoryAtlases[] = {"Achievement", "Artifacts", "Images", "Thumbnail",
                                                    "ChatViewBg", "Timeline", "Icon"};
inline constexpr std::string_view TitleAtlas = "UI";

}  // namespace vask::global::GameReads
