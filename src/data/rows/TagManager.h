#pragma once
// The vocabulary of the tables: the column types of the table sources, and the row kinds, commands and
// operand kinds of the chat script (their meaning belongs to the chat player). Values are those the table
// files store.
#include <cstdint>

namespace TagManager::Table {

class Tag {
 public:
  // Column types of the table sources; the files carry no type information and the loader does not use it.
  enum class Type : int32_t {
    Bit = 0, TinyInt = 1, SmallInt = 2, Int = 3, BigInt = 4, Float = 5, Double = 6, Char50 = 7,
    Char100 = 8, Char150 = 9, VarChar50 = 10, VarChar100 = 11, VarChar150 = 12, StructStart = 13,
    StructEnd = 14,
  };

  enum class NodeType : int32_t {
    Blank = 0, NormalDialog = 1, Monolog = 2, Animation = 3, Select = 4, SystemMessage = 5, Image = 6,
    Artifact = 7, Stat = 8, Image_ForcePopup = 9, Blank_Playsound = 10, NormalDialog_Focused = 11,
    SystemMessage2 = 12, Select3 = 13, Select4 = 14, Select1 = 15, Space = 16, AchievementImg = 17,
    Random = 18,
  };

  enum class Command : int32_t {
    None = 0, Contains = 1, Unlock = 2, Show = 3, Set = 4, Play = 5, Stop = 6, Add = 7, Sub = 8, Is = 9,
    Bigger = 10, BiggerOrEqual = 11, Less = 12, LessOrEqual = 13, Transite = 14, SnapToTop = 15,
    Insert = 16, Disable = 17, Param = 18,
  };

  enum class Parameter : int32_t {
    None = 0, Event = 1, Achievement = 2, History = 3, End = 4, Dream = 5, Death = 6, Route = 7, BGM = 8,
    EFM = 9, Character = 10, CharToChar = 11, Prologue = 12, Dream2 = 13, PushAlram = 14,
    AchievementHint = 15, HistoryHint = 16, CharacterInfo = 17, Background = 18, FadeIn = 19,
    FadeOut = 20,
  };
};

}  // namespace TagManager::Table
