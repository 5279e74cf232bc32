#pragma once
// Fixed constants of the program (audio ids, sprite names, interface-text ids, resource folders) and the
// few values derived from the settings table and the developer switches.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "config/ShownTexts.h"
#include "config/TICKET_COST.h"

namespace vask::global {

class Define {
 public:
  static constexpr int StatMinimum = 0;
  static constexpr int StatMaximum = 100;
  static constexpr int DefaultChatDataID = 10000100;
  static constexpr int DefaultStat = 0;
  static constexpr int DefaultRouteID = 4000;
  static constexpr float TableVersion = 0.557f;
  static constexpr int CHAPTER_DIGIT_VAR = 10000000;
  static constexpr bool GAME_LINK_NOTICE_LOCAL = false;
  static constexpr bool GAMELINK_LOCAL_IMAGE = true;

  // Audio ids.
  static constexpr std::string_view DEFAULT_BGM = "bgm_op_bubbles";
  static constexpr std::string_view ENDING_BGM = "bgm_endingcredit";
  static constexpr std::string_view UI_CLICK_EFM = "efm_menu_click";
  static constexpr std::string_view SELECT_CLICK_EFM = "efm_select_click";
  static constexpr std::string_view INTRO_CLICK_EFM = "efm_menu_click";
  static constexpr float SOUND_STOP_FADE_TIME = 1.0f;

  // Sprite names.
  static constexpr std::string_view DEFAULT_BG_IMG = "default";
  static constexpr std::string_view ACHIVE_LOCK_IMG = "Achievement/ui_ic_locked_00";  // name as the system spells it
  static constexpr std::string_view ARTIFACTS_LOCK_IMG = "Achievement/ui_ic_locked_00";
  static constexpr std::string_view DEFAULT_LOCK_IMG = "Timeline/ui_ti_th_19";
  static constexpr std::string_view TIMELINE_LOCK_IMG = "ui_ic_locked_01";
  static constexpr std::string_view TIMELINE_SUBITEM_LOCK_IMG = "unknown_230";
  static constexpr std::string_view ENDING_LOCK_IMG = "ui_ic_locked_02";
  static constexpr std::string_view THUMBNAIL_DEFAULT = "ui_ic_locked_03";
  static constexpr std::string_view THUMBNAIL_UNKNOWN = "Thumbnail/unknown";

  // Interface-text ids (keys of Table::Language); the ones screens choose while they run come from ShownTexts.h.
  static constexpr int TAP_TO_CONTINUE = 0;
  static constexpr int TURN_ON_MUSIC = 1;
  static constexpr int ACHIEVEMENT = 2;
  static constexpr int ALBUM = 3;
  static constexpr int CHARACTER = 4;
  static constexpr int TIME_LINE = 5;
  static constexpr int SET_TITLE = 6;
  static constexpr int FAVOR = 7;
  static constexpr int MAX = 8;
  static constexpr int PRE_HISTORY = 9;
  static constexpr int SETTING = 11;
  static constexpr int BGM_MUSIC = 12;
  static constexpr int EFFECT_SOUND = 13;
  static constexpr int GAME_SPEED = 14;
  static constexpr int LANGUAGE = 15;
  static constexpr int CREDIT = 16;
  static constexpr int ARE_U_SET_TITLE = TextId(Shown::SetTitleQuestion);
  static constexpr int ALBUM_UNLOCK_TXT = TextId(Shown::HistoryUnlocked);
  static constexpr int BTN_TXT_YES = TextId(Shown::Yes);
  static constexpr int BTN_TXT_NO = TextId(Shown::No);
  static constexpr int TXT_DATA_LODING = TextId(Shown::Waiting);
  static constexpr int TXT_TITLE_LOADING = TextId(Shown::TitleLoading);  // the title's loading line, before its dots
  static constexpr int CHAT_TAB_LABEL = 78;     // the chat's label in the navigation bar (it has no title)
  static constexpr int SAVE_GAME_DATA = 37;
  static constexpr int LOAD_GAME_DATA = 38;
  static constexpr int GOTO_CHECK_POINT = TextId(Shown::CheckpointQuestion);
  static constexpr int ENDING_CREDIT_UI_MAIN_TXT = 64;
  static constexpr int ACHIEVEMENT_UNLOCK_TXT = TextId(Shown::AchievementUnlocked);
  static constexpr int STORE = 68;
  static constexpr int RESTART_TXT = 69;
  static constexpr int CHECK_POINT_POP_TITLE = 73;
  static constexpr int TAP_TO_DESCRIPTION = 204;

  // Resource folders.
  static constexpr std::string_view CHAT_CELL_VIEW_PREFAB_PATH = "Prefabs/ChatCellPrefabs/";
  static constexpr std::string_view MANAGER_PREFAB_PATH = "Prefabs/Managers/";

  // Each cost type and the settings key of its amount.
  static constexpr std::array<std::pair<TICKET_COST, std::string_view>, 5> TICKET_COST_KEYS = {{
      {TICKET_COST::FREE, "TICKET_COST_FREE"},
      {TICKET_COST::ONE, "TICKET_COST_ONE"},
      {TICKET_COST::BASIC, "TICKET_COST_BASIC"},
      {TICKET_COST::PREMIUM, "TICKET_COST_PREMIUM"},
      {TICKET_COST::DELUXE, "TICKET_COST_DELUXE"},
  }};

  // The smallest key of Table::Achievement (the settings key ACHIEVEMENT_BEGIN_INDEX is read too and equals
  // it in a consistent table). Without achievement rows: the settings value.
  static int ACHIEVEMENT_INI();
  // 50 with GameSetting's SKIP_MODE on, else the settings key MAX_GAME_SPEED.
  static int MAX_GAME_SPEED();
  // The amount of the settings key of `type`; a value outside the enumeration is logged and costs 0.
  static int GetCostByType(TICKET_COST type);
};

}  // namespace vask::global
