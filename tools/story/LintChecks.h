#pragma once
// What lint's three groups of checks share: the story's keys by table, the findings, and the helpers that
// report a reference to a row that is not there. Lint.cpp runs the groups:
//   GraphChecks.cpp     the chapter graphs (row kinds, successors, choices' successors, reachability);
//   CommandChecks.cpp   the four command slots of each row and the choice rows' cost lists, by rule table;
//   ResourceChecks.cpp  texts, pictures, sounds, clips and fade presets, the shared tables' references, the
//                       settings and what the game names by itself.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Lint.h"
#include "data/rows/TagManager.h"

namespace story::lint {

// Row kinds, commands and operand kinds, with the values of the table vocabulary (names in Names.cpp).
using NT = TagManager::Table::Tag::NodeType;
using CM = TagManager::Table::Tag::Command;
using PA = TagManager::Table::Tag::Parameter;
template <class E>
constexpr int V(E e) { return static_cast<int>(e); }
enum Kind {
  kBlank = V(NT::Blank), kNormalDialog = V(NT::NormalDialog), kMonolog = V(NT::Monolog),
  kAnimation = V(NT::Animation), kSelect = V(NT::Select), kSystemMessage = V(NT::SystemMessage),
  kImage = V(NT::Image), kArtifact = V(NT::Artifact), kStat = V(NT::Stat), kImageForcePopup = V(NT::Image_ForcePopup),
  kBlankPlaysound = V(NT::Blank_Playsound), kFocused = V(NT::NormalDialog_Focused),
  kSystemMessage2 = V(NT::SystemMessage2), kSelect3 = V(NT::Select3), kSelect4 = V(NT::Select4),
  kSelect1 = V(NT::Select1), kSpace = V(NT::Space), kAchievementImg = V(NT::AchievementImg), kRandom = V(NT::Random),
};
constexpr int kLastKind = kRandom;
enum Cmd {
  cNone = V(CM::None), cContains = V(CM::Contains), cUnlock = V(CM::Unlock), cShow = V(CM::Show), cSet = V(CM::Set),
  cPlay = V(CM::Play), cStop = V(CM::Stop), cAdd = V(CM::Add), cSub = V(CM::Sub), cIs = V(CM::Is),
  cBigger = V(CM::Bigger), cBiggerOrEqual = V(CM::BiggerOrEqual), cLess = V(CM::Less),
  cLessOrEqual = V(CM::LessOrEqual), cTransite = V(CM::Transite), cSnapToTop = V(CM::SnapToTop),
  cInsert = V(CM::Insert), cDisable = V(CM::Disable), cParam = V(CM::Param),
};
constexpr int kLastCommand = cParam;
enum Par {
  pNone = V(PA::None), pEvent = V(PA::Event), pAchievement = V(PA::Achievement), pHistory = V(PA::History),
  pEnd = V(PA::End), pDream = V(PA::Dream), pDeath = V(PA::Death), pRoute = V(PA::Route), pBGM = V(PA::BGM),
  pEFM = V(PA::EFM), pCharacter = V(PA::Character), pCharToChar = V(PA::CharToChar), pPrologue = V(PA::Prologue),
  pDream2 = V(PA::Dream2), pPushAlram = V(PA::PushAlram), pAchievementHint = V(PA::AchievementHint),
  pHistoryHint = V(PA::HistoryHint), pCharacterInfo = V(PA::CharacterInfo), pBackground = V(PA::Background),
  pFadeIn = V(PA::FadeIn), pFadeOut = V(PA::FadeOut),
};
constexpr int kLastParameter = pFadeOut;

bool IsChoice(int kind);
bool IsCondition(int command);  // Contains and the comparisons
// Kinds whose text the player reads (the others name a picture or a clip, or show nothing).
bool ShowsText(int kind);
std::string Quote(const std::string& s);

// The tables whose keys a value may name.
enum class Table { Achievement, Character, Checkpoint, End, Events, History, Information, LanguageKOR, Route, SourceList };

// A Checkpoint's eight (character, stat) pairs, char1/stat1 first.
struct StatPairs {
  int chars[8];
  int stats[8];
  explicit StatPairs(const Checkpoint& c)
      : chars{c.char1, c.char2, c.char3, c.char4, c.char5, c.char6, c.char7, c.char8},
        stats{c.stat1, c.stat2, c.stat3, c.stat4, c.stat5, c.stat6, c.stat7, c.stat8} {}
};

// One row's four command slots.
struct Slots {
  int cmd[4];
  int par[4];
  const RowText* value[4];
  explicit Slots(const ChatData& r);
};

class Context {
 public:
  Context(const Story& story, const Resources* res, std::vector<Finding>& findings);

  const Story& story;
  const Resources* res;  // null: pictures, sounds, clips and fade presets are not checked

  void Error(const Where& at, std::string message);
  void Warning(const Where& at, std::string message);

  const std::unordered_set<int>& Keys(Table t) const;
  static const char* Name(Table t);
  bool Has(Table t, int key) const { return Keys(t).count(key) > 0; }

  // "<what> <id> names no row of <table>"; id 0 means none where `zeroIsNone`.
  void Ref(const Where& at, Table t, int id, const std::string& what, bool zeroIsNone = true);
  // A chat id that a table names as a place to play on from (a restart point of its chapter).
  void ChatId(const Where& at, int id, const std::string& what);
  void Sprite(const Where& at, const std::string& name, const std::string& what);
  void Audio(const Where& at, const std::string& id, const std::string& what);
  void Clip(const Where& at, const std::string& name, const std::string& what);

  std::map<int, std::unordered_set<int>> chatIds;  // chapter -> chat ids
  std::unordered_map<int, const ChatLanguage*> chatTexts;
  std::set<int> restartPoints;
  std::unordered_set<int> crossChapter;  // rows another chapter continues into

 private:
  template <class Row>
  void IndexSheet(const Sheet<Row>& sheet, std::unordered_set<int>& keys);
  void Index();

  std::vector<Finding>& findings_;
  std::map<Table, std::unordered_set<int>> keys_;
};

// The groups, in the order lint runs them.
void CheckSharedTables(Context& c);                                                   // ResourceChecks.cpp
void CheckRowGraph(Context& c, const Chapter& chapter, const ChatData& r, const Where& at);  // GraphChecks.cpp
void CheckRowTexts(Context& c, const ChatData& r, const Where& at);                      // ResourceChecks.cpp
void CheckRowCommands(Context& c, const ChatData& r, const Where& at);                   // CommandChecks.cpp
void CheckChapterGraph(Context& c, const Chapter& chapter);                              // GraphChecks.cpp
void CheckSettings(Context& c);                                                         // ResourceChecks.cpp
void CheckGameOwn(Context& c);                                                          // ResourceChecks.cpp

}  // namespace story::lint
