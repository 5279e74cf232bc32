#include "Lint.h"

#include <charconv>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "CollectionLint.h"
#include "Names.h"
#include "data/rows/ChatSuccessors.h"
#include "data/rows/TagManager.h"
#include "config/Define.h"
#include "config/GameReads.h"
#include "config/Setting.h"
#include "data/ScriptValues.h"

namespace story {
namespace {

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
enum Cmd {
  cNone = V(CM::None), cContains = V(CM::Contains), cUnlock = V(CM::Unlock), cShow = V(CM::Show), cSet = V(CM::Set),
  cPlay = V(CM::Play), cStop = V(CM::Stop), cAdd = V(CM::Add), cSub = V(CM::Sub), cIs = V(CM::Is),
  cBigger = V(CM::Bigger), cBiggerOrEqual = V(CM::BiggerOrEqual), cLess = V(CM::Less),
  cLessOrEqual = V(CM::LessOrEqual), cTransite = V(CM::Transite), cSnapToTop = V(CM::SnapToTop),
  cInsert = V(CM::Insert), cDisable = V(CM::Disable), cParam = V(CM::Param),
};
enum Par {
  pNone = V(PA::None), pEvent = V(PA::Event), pAchievement = V(PA::Achievement), pHistory = V(PA::History),
  pEnd = V(PA::End), pDream = V(PA::Dream), pDeath = V(PA::Death), pRoute = V(PA::Route), pBGM = V(PA::BGM),
  pEFM = V(PA::EFM), pCharacter = V(PA::Character), pCharToChar = V(PA::CharToChar), pPrologue = V(PA::Prologue),
  pDream2 = V(PA::Dream2), pPushAlram = V(PA::PushAlram), pAchievementHint = V(PA::AchievementHint),
  pHistoryHint = V(PA::HistoryHint), pCharacterInfo = V(PA::CharacterInfo), pBackground = V(PA::Background),
  pFadeIn = V(PA::FadeIn), pFadeOut = V(PA::FadeOut),
};

using vask::global::Define;

using vask::global::GameReads::Named;
using vask::global::GameReads::NamedId;
using CoreSystem::Setting;
namespace GameReads = vask::global::GameReads;

bool IsChoice(int kind) { return kind == kSelect || kind == kSelect1 || kind == kSelect3 || kind == kSelect4; }
// Entry 1 of a two-option choice is never read: its options follow entries 0 and 2.
bool UnreadEntry(int kind, size_t k) { return IsUnreadSuccessor(kind, k); }

// Kinds whose text is shown or used as a name.
bool UsesText(int kind) {
  switch (kind) {
    case kNormalDialog: case kMonolog: case kAnimation: case kSelect: case kSystemMessage: case kImage:
    case kArtifact: case kImageForcePopup: case kFocused: case kSystemMessage2: case kSelect3: case kSelect4:
    case kSelect1: case kSpace: case kAchievementImg:
      return true;
    default:
      return false;
  }
}
// Kinds whose text the game formats with one argument (the Insert stat, or character 0's).
bool TextIsFormat(int kind) {
  return kind == kNormalDialog || kind == kFocused || kind == kSystemMessage || kind == kSystemMessage2 || kind == kMonolog;
}

// What is wrong with a one-argument format text: only "{0}" (with an alignment or a format after it), "{{"
// and "}}" have a meaning; any other brace makes the pattern malformed and the text is shown as written.
std::optional<std::string> BadFormat(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        ++i;
        continue;
      }
      return std::string("a lone '}' (write '}}' for a brace)");
    }
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    size_t close = text.find('}', i);
    if (close == std::string_view::npos) return std::string("a '{' that is never closed (write '{{' for a brace)");
    std::string_view item = text.substr(i + 1, close - i - 1);
    size_t end = item.find_first_of(",:");
    std::string_view index = item.substr(0, end);
    if (index.empty() || index.find_first_not_of("0123456789") != std::string_view::npos) {
      return "'{" + std::string(item) + "}' is not a format item such as {0}";
    }
    if (index != "0") return "'{" + std::string(item) + "}' names argument " + std::string(index) + "; the text has only {0}";
    i = close;
  }
  return std::nullopt;
}

bool TextIsPicture(int kind) {
  return kind == kImage || kind == kArtifact || kind == kImageForcePopup || kind == kSpace || kind == kAchievementImg;
}

// An integer and a pair as the game reads command values (data/ScriptValues).
std::optional<long long> ParseInteger(std::string_view s) {
  if (auto v = vask::data::ScriptValues::ParseInt(s)) return *v;
  return std::nullopt;
}

std::optional<std::pair<int, int>> ParsePair(const std::string& s) { return vask::data::ScriptValues::ParsePair(s); }

std::vector<std::string> SplitAt(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct Texts {
  const std::string* kor;
  const std::string* eng;
  const std::string* cns;
};

class Linter {
 public:
  Linter(const Story& story, const Resources* res) : story_(story), res_(res) {}

  std::vector<Finding> Run() {
    Index();
    CheckShared();
    for (const auto& [n, chapter] : story_.chapters) CheckChapter(chapter);
    CheckSettings();
    // Interface texts the game shows by itself (a story without interface texts is a fragment: not checked).
    if (!story_.language.rows.empty()) {
      const Where at = story_.language.where.front();
      for (const NamedId& t : GameReads::InterfaceTexts) {
        if (!texts_.count(t.value)) Error({at.file, 0}, "interface text " + std::to_string(t.value) + " (" + t.name + "), which the game shows, has no row");
      }
    }
    if (res_) {
      for (const std::string& p : res_->problems) Error({res_->root, 0}, p);
      for (const Named& a : GameReads::Audio) CheckAudio({res_->root + "/Sounds/AudioConfig.json", 0}, std::string(a.value), std::string("the game's own (") + a.name + ")");
      for (const Named& sp : GameReads::Sprites) Sprite({res_->root + "/Atlas", 0}, std::string(sp.value), std::string("the game's own sprite (") + sp.name + ")");
      for (const auto& [id, file] : res_->audioFiles) {
        if (!res_->HasFile(file)) Error({res_->root + "/Sounds/AudioConfig.json", 0}, "audio id " + Quote(id) + " names the file " + Quote(file) + ", which does not exist");
      }
    }
    LintCollections(story_, findings_);
    return std::move(findings_);
  }

 private:
  void Error(const Where& at, std::string message) { findings_.push_back({Finding::Level::Error, at, std::move(message)}); }
  void Warning(const Where& at, std::string message) { findings_.push_back({Finding::Level::Warning, at, std::move(message)}); }

  template <class Row>
  void IndexSheet(const Sheet<Row>& sheet, std::unordered_set<int>& keys) {
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
      int num = static_cast<int>(sheet.rows[i].NUM());
      if (!keys.insert(num).second) {
        Error(sheet.where[i], sheet.name + ": num " + std::to_string(num) + " is given twice; the game keeps only the first");
      }
    }
  }

  void Index() {
    // Indexing also finds keys given twice, in every table.
    IndexSheet(story_.achievement, achievements_);
    IndexSheet(story_.character, characters_);
    IndexSheet(story_.checkpoint, checkpoints_);
    IndexSheet(story_.credit, credits_);
    IndexSheet(story_.end, ends_);
    IndexSheet(story_.events, events_);
    IndexSheet(story_.history, histories_);
    IndexSheet(story_.information, informations_);
    IndexSheet(story_.language, texts_);
    IndexSheet(story_.notification, notifications_);
    IndexSheet(story_.prologue, prologues_);
    IndexSheet(story_.route, routes_);
    IndexSheet(story_.settingValue, settings_);
    IndexSheet(story_.sourceList, pictures_);
    IndexSheet(story_.timeline, timelines_);
    for (const auto& [n, chapter] : story_.chapters) {
      std::unordered_set<int> textKeys;
      IndexSheet(chapter.script, chatIds_[n]);
      IndexSheet(chapter.texts, textKeys);
      for (size_t i = 0; i < chapter.texts.rows.size(); ++i) chatTexts_[chapter.texts.rows[i].num] = &chapter.texts.rows[i];
    }
    for (const auto& row : story_.sourceList.rows) pictureNames_[row.Num] = row.Image;
    // Rows that another chapter continues into are entry points of their chapter.
    for (const auto& [n, chapter] : story_.chapters) {
      for (const auto& r : chapter.script.rows) {
        for (auto next : r.nextIndices) {
          if (next != 0 && static_cast<int>(next) / kChapterDigit != n) crossChapter_.insert(static_cast<int>(next));
        }
      }
    }
  }

  void TextId(const Where& at, int id, const std::string& what) {
    if (id != 0 && !texts_.count(id)) Error(at, what + " " + std::to_string(id) + " names no row of LanguageKOR");
  }
  void PictureId(const Where& at, int id, const std::string& what) {
    if (id == 0) return;
    if (!pictures_.count(id)) {
      Error(at, what + " " + std::to_string(id) + " names no row of SourceList");
    }
  }
  void Sprite(const Where& at, const std::string& name, const std::string& what) {
    if (!res_) return;
    std::string sprite = SpriteName(name);
    if (sprite.empty()) {
      Error(at, what + " is empty");
    } else if (!res_->sprites.count(sprite)) {
      auto elsewhere = res_->unloadedSprites.find(sprite);
      if (elsewhere != res_->unloadedSprites.end()) {
        std::string loaded;
        for (std::string_view a : GameReads::StoryAtlases) loaded += (loaded.empty() ? "" : ", ") + std::string(a);
        loaded += ", " + std::string(GameReads::TitleAtlas);
        Error(at, what + " " + Quote(name) + ": the sprite is in Atlas/" + elsewhere->second +
                      ", which the game does not load (it loads " + loaded + ")");
      } else {
        Error(at, what + " " + Quote(name) + ": no sprite " + Quote(sprite) + " in the resources");
      }
    }
  }
  void CheckAudio(const Where& at, const std::string& id, const std::string& what) {
    if (!res_) return;
    if (!res_->audioIds.count(id)) Error(at, what + " audio id " + Quote(id) + " is not in Sounds/AudioConfig.json");
  }
  void Clip(const Where& at, const std::string& name, const std::string& what) {
    if (!res_) return;
    auto it = res_->clips.find(name);
    if (it == res_->clips.end()) {
      Error(at, what + " " + Quote(name) + " names no animation clip (Animations/" + name + ".json)");
      return;
    }
    for (const std::string& frame : it->second.frames) {
      if (!res_->HasFile(frame)) Error(at, "animation clip " + Quote(name) + " names the frame " + Quote(frame) + ", which does not exist");
    }
    for (const std::string& sound : it->second.soundEvents) CheckAudio(at, sound, "animation clip " + Quote(name) + " plays the");
  }
  template <class Row>
  void Languages(const Where& at, const Row& row, const std::string& what) {
    const std::pair<const char*, const std::string*> columns[] = {{"kor", &row.kor}, {"eng", &row.eng}, {"cns", &row.cns}};
    std::string missing;
    for (const auto& [name, text] : columns) {
      if (text->empty()) missing += missing.empty() ? name : std::string(", ") + name;
    }
    if (!missing.empty()) Error(at, what + " has no text in " + missing);
  }

  void CheckShared() {
    const Story& s = story_;
    for (size_t i = 0; i < s.achievement.rows.size(); ++i) {
      const auto& r = s.achievement.rows[i];
      const Where& at = s.achievement.where[i];
      PictureId(at, r.imageCode, "imageCode");
      TextId(at, r.informationCode, "informationCode");
      PictureId(at, r.exclusiveThumbnail, "exclusiveThumbnail");
      TextId(at, r.discriptionCode, "discriptionCode");
      TextId(at, r.HintCode, "HintCode");
    }
    for (size_t i = 0; i < s.character.rows.size(); ++i) {
      const auto& r = s.character.rows[i];
      const Where& at = s.character.where[i];
      TextId(at, r.nameCode, "nameCode");
      TextId(at, r.notiTextID, "notiTextID");
      PictureId(at, r.profileImageCode, "profileImageCode");
      PictureId(at, r.wallpaperImageCode, "wallpaperImageCode");
      TextId(at, r.infoTextID, "infoTextID");
    }
    for (size_t i = 0; i < s.checkpoint.rows.size(); ++i) {
      const auto& r = s.checkpoint.rows[i];
      const Where& at = s.checkpoint.where[i];
      if (!routes_.count(r.routeID)) Error(at, "routeID " + std::to_string(r.routeID) + " names no row of Route");
      ChatId(at, r.resetID, "resetID");
      TextId(at, r.titleID, "titleID");
      const int chars[] = {r.char1, r.char2, r.char3, r.char4, r.char5, r.char6, r.char7, r.char8};
      const int stats[] = {r.stat1, r.stat2, r.stat3, r.stat4, r.stat5, r.stat6, r.stat7, r.stat8};
      for (int k = 0; k < 8; ++k) {
        if ((chars[k] != 0 || stats[k] != 0) && !characters_.count(chars[k])) {
          Error(at, "char" + std::to_string(k + 1) + " " + std::to_string(chars[k]) + " names no row of Character");
        }
      }
      for (auto e : r.events) {
        if (!events_.count(static_cast<int>(e))) Warning(at, "events entry " + std::to_string(e) + " names no row of Events");
      }
      for (auto c : r.charaterDisable) {
        if (!characters_.count(static_cast<int>(c))) Error(at, "charaterDisable entry " + std::to_string(c) + " names no row of Character");
      }
      for (auto h : r.historyDisable) {
        if (!histories_.count(static_cast<int>(h))) Error(at, "historyDisable entry " + std::to_string(h) + " names no row of History");
      }
    }
    for (size_t i = 0; i < s.credit.rows.size(); ++i) {
      const auto& r = s.credit.rows[i];
      if (r.type < 0 || r.type > 2) Warning(s.credit.where[i], "type " + std::to_string(r.type) + " is not shown (0, 1 or 2)");
    }
    for (size_t i = 0; i < s.end.rows.size(); ++i) {
      const auto& r = s.end.rows[i];
      const Where& at = s.end.where[i];
      TextId(at, r.subtitleCode, "subtitleCode");
      PictureId(at, r.imageCode, "imageCode");
      ChatId(at, r.resetID, "resetID");
      if (!r.bgm.empty()) CheckAudio(at, r.bgm, "bgm");
    }
    for (size_t i = 0; i < s.events.rows.size(); ++i) TextId(s.events.where[i], s.events.rows[i].informationCode, "informationCode");
    for (size_t i = 0; i < s.history.rows.size(); ++i) {
      const auto& r = s.history.rows[i];
      const Where& at = s.history.where[i];
      PictureId(at, r.thumnail, "thumnail");
      PictureId(at, r.imageCode, "imageCode");
      TextId(at, r.informationCode, "informationCode");
      TextId(at, r.titleCode, "titleCode");
      TextId(at, r.hintCode, "hintCode");
      if (r.type == 1) {
        if (r.animation.empty()) Error(at, "type 1 (an animation) names no animation");
        else Clip(at, r.animation, "animation");
      }
    }
    for (size_t i = 0; i < s.information.rows.size(); ++i) {
      const auto& r = s.information.rows[i];
      const Where& at = s.information.where[i];
      TextId(at, r.content, "content");
      if (!characters_.count(r.Character)) Error(at, "Character " + std::to_string(r.Character) + " names no row of Character");
      if (r.type == 0) PictureId(at, r.iconCode, "iconCode");
    }
    for (size_t i = 0; i < s.language.rows.size(); ++i) {
      Languages(s.language.where[i], s.language.rows[i], "interface text " + std::to_string(s.language.rows[i].num));
    }
    for (size_t i = 0; i < s.notification.rows.size(); ++i) {
      const auto& r = s.notification.rows[i];
      PictureId(s.notification.where[i], r.iconCode, "iconCode");
      for (auto t : r.contentCodes) TextId(s.notification.where[i], t, "contentCodes entry");
    }
    for (size_t i = 0; i < s.prologue.rows.size(); ++i) {
      const auto& r = s.prologue.rows[i];
      const Where& at = s.prologue.where[i];
      TextId(at, r.titleCode, "titleCode");
      TextId(at, r.subtitleCode, "subtitleCode");
      PictureId(at, r.imageCode, "imageCode");
      if (!r.bgm.empty()) CheckAudio(at, r.bgm, "bgm");
    }
    for (size_t i = 0; i < s.route.rows.size(); ++i) {
      const auto& r = s.route.rows[i];
      const Where& at = s.route.where[i];
      if (!story_.chapters.count(r.chapter)) Warning(at, "chapter " + std::to_string(r.chapter) + " has no chapter tables");
      PictureId(at, r.imageID, "imageID");
      TextId(at, r.titleID, "titleID");
    }
    for (size_t i = 0; i < s.sourceList.rows.size(); ++i) {
      Sprite(s.sourceList.where[i], s.sourceList.rows[i].Image, "Image");
    }
    for (size_t i = 0; i < s.timeline.rows.size(); ++i) {
      const auto& r = s.timeline.rows[i];
      const Where& at = s.timeline.where[i];
      TextId(at, r.titleID, "titleID");
      PictureId(at, r.imageID, "imageID");
      if (r.type < 0 || r.type > 3) Error(at, "type " + std::to_string(r.type) + " is not a timeline row type (" + NamesList(NameSet::TimelineType) + ")");
    }
  }

  // The settings table (a story without one is a fragment: not checked).
  void CheckSettings() {
    const auto& sheet = story_.settingValue;
    if (sheet.rows.empty()) return;
    std::map<std::string, size_t, std::less<>> byKey;  // trimmed key -> first row
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
      std::string key = sheet.rows[i].key;
      key.erase(0, key.find_first_not_of(" \t\r\n"));
      key.erase(key.find_last_not_of(" \t\r\n") + 1);
      if (!byKey.emplace(key, i).second) Error(sheet.where[i], "settings key " + key + " is given twice; the game keeps the first");
    }
    const Where table{sheet.where.front().file, 0};
    for (std::string_view key : GameReads::SettingKeys) {
      if (!byKey.count(key)) Error(table, "settings key " + std::string(key) + ", which the game reads, has no row");
    }
    auto intOf = [&](std::string_view key) -> const std::pair<int, const Where*> {
      auto it = byKey.find(key);
      if (it == byKey.end()) return {0, nullptr};
      return {sheet.rows[it->second].intValue, &sheet.where[it->second]};
    };
    for (auto key : {Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1, Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2,
                     Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3}) {
      auto [v, at] = intOf(key);
      if (at && !checkpoints_.count(v)) Error(*at, std::string(key) + " " + std::to_string(v) + " names no row of Checkpoint");
    }
    for (auto key : {Setting::REVIEW_REQUEST_STEP_1_CHAPTER, Setting::REVIEW_REQUEST_STEP_2_CHAPTER}) {
      auto [v, at] = intOf(key);
      if (at && !story_.chapters.count(v)) Warning(*at, std::string(key) + " " + std::to_string(v) + " is a chapter without tables; no review is asked");
    }
    if (auto [v, at] = intOf(Setting::ACHIEVEMENT_BEGIN_INDEX); at && !story_.achievement.rows.empty()) {
      int smallest = story_.achievement.rows.front().num;
      for (const auto& r : story_.achievement.rows) smallest = std::min(smallest, r.num);
      if (v != smallest) Warning(*at, "ACHIEVEMENT_BEGIN_INDEX " + std::to_string(v) + " is not the smallest achievement key " + std::to_string(smallest));
    }
    // History cell i shows row HISTORY_BEGIN_INDEX + i: the keys must run on without a gap.
    if (auto [v, at] = intOf(Setting::HISTORY_BEGIN_INDEX); at) {
      for (size_t i = 0; i < story_.history.rows.size(); ++i) {
        if (!histories_.count(v + static_cast<int>(i))) {
          Error(*at, "history cell " + std::to_string(i) + " shows row " + std::to_string(v + static_cast<int>(i)) +
                         ", which History does not have (keys must run on from HISTORY_BEGIN_INDEX " + std::to_string(v) + ")");
          break;
        }
      }
    }
  }

  // A chat id that some table names as a place to play on from.
  void ChatId(const Where& at, int id, const std::string& what) {
    if (id == 0) return;
    int chapter = id / kChapterDigit;
    auto it = chatIds_.find(chapter);
    if (it == chatIds_.end()) {
      Error(at, what + " " + std::to_string(id) + " is in chapter " + std::to_string(chapter) + ", which has no tables");
    } else if (!it->second.count(id)) {
      Error(at, what + " " + std::to_string(id) + " names no row of ChatData" + std::to_string(chapter));
    }
    restartPoints_.insert(id);
  }

  void CheckChapter(const Chapter& chapter) {
    const auto& rows = chapter.script.rows;
    const auto& ids = chatIds_[chapter.number];
    std::unordered_map<int, size_t> byId;
    for (size_t i = 0; i < rows.size(); ++i) byId.emplace(rows[i].num, i);

    int first = chapter.number * kChapterDigit + 100;
    if (!byId.count(first) && !rows.empty()) {
      Error(chapter.script.where.front(), chapter.script.name + " has no first row " + std::to_string(first));
    }

    for (size_t i = 0; i < rows.size(); ++i) CheckChatRow(chapter, rows[i], chapter.script.where[i]);

    // Text rows that no script row uses.
    for (size_t i = 0; i < chapter.texts.rows.size(); ++i) {
      if (!ids.count(chapter.texts.rows[i].num)) {
        Warning(chapter.texts.where[i], "text row " + std::to_string(chapter.texts.rows[i].num) + " belongs to no script row");
      }
    }

    // Reachability: from the first row, the restart points and the successors from other chapters.
    std::deque<int> queue;
    std::unordered_set<int> seen;
    auto visit = [&](int id) {
      if (byId.count(id) && seen.insert(id).second) queue.push_back(id);
    };
    visit(first);
    for (int id : restartPoints_) visit(id);
    for (int id : crossChapter_) visit(id);
    while (!queue.empty()) {
      const auto& r = rows[byId[queue.front()]];
      queue.pop_front();
      for (size_t k = 0; k < r.nextIndices.size(); ++k) {
        if (!UnreadEntry(r.type, k)) visit(static_cast<int>(r.nextIndices[k]));
      }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!seen.count(rows[i].num)) {
        Warning(chapter.script.where[i], "row " + std::to_string(rows[i].num) + " is not reached from the chapter's first row " + std::to_string(first));
      }
    }
  }

  void CheckChatRow(const Chapter& chapter, const ChatData& r, const Where& at) {
    const int kind = static_cast<int>(r.type);
    const int id = r.num;
    if (id / kChapterDigit != chapter.number) {
      Error(at, "row " + std::to_string(id) + " belongs to chapter " + std::to_string(id / kChapterDigit) + ", not " + std::to_string(chapter.number));
    }
    if (kind < 0 || kind > 18) Error(at, "type " + std::to_string(kind) + " is not a row kind (" + NamesList(NameSet::NodeType) + ")");
    const int position = static_cast<int>(r.position);
    if (position < 0 || position > 2) Error(at, "position " + std::to_string(position) + " is not Center, Left or Right");
    PictureId(at, r.thumbnail, "thumbnail");
    TextId(at, r.nameCode, "nameCode");

    // Successors.
    const auto& next = r.nextIndices;
    for (size_t k = 0; k < next.size(); ++k) {
      int n = static_cast<int>(next[k]);
      if (n == 0) continue;
      if (UnreadEntry(kind, k)) continue;
      int c = n / kChapterDigit;
      if (!chatIds_.count(c)) {
        Error(at, "successor " + std::to_string(n) + " is in chapter " + std::to_string(c) + ", which has no tables");
      } else if (!chatIds_[c].count(n)) {
        Error(at, "successor " + std::to_string(n) + " names no row");
      } else if (IsChoice(kind) && c != chapter.number) {
        Error(at, "successor " + std::to_string(n) + " of a choice lies in another chapter; choices continue in their own chapter");
      }
    }
    bool hasCondition = false;
    const int cmds[] = {static_cast<int>(r.command1), static_cast<int>(r.command2), static_cast<int>(r.command3), static_cast<int>(r.command4)};
    const int pars[] = {static_cast<int>(r.param1), static_cast<int>(r.param2), static_cast<int>(r.param3), static_cast<int>(r.param4)};
    const RowText* vals[] = {&r.value1, &r.value2, &r.value3, &r.value4};
    for (int k = 0; k < 4; ++k) hasCondition = hasCondition || (cmds[k] == cContains || (cmds[k] >= cIs && cmds[k] <= cLessOrEqual));

    if (r.selectIndexRandom && (IsChoice(kind) || kind == kRandom)) {
      Warning(at, "selectIndexRandom does nothing on a " + NameOf(NameSet::NodeType, kind) + " row");
    } else if (r.selectIndexRandom && hasCondition) {
      Warning(at, "selectIndexRandom is set: the row's conditions are not evaluated and choose nothing");
    }
    if (IsChoice(kind)) {
      int need = kind == kSelect ? 3 : OptionCount(kind);
      if (static_cast<int>(next.size()) < need) {
        Error(at, NameOf(NameSet::NodeType, kind) + " has " + std::to_string(next.size()) + " successors; it needs " + std::to_string(need) +
                      (kind == kSelect ? " (the second option follows entry 2)" : ""));
      }
      for (size_t k = 0; k < next.size() && static_cast<int>(k) < need; ++k) {
        if (next[k] == 0 && !UnreadEntry(kind, k)) Error(at, "option successor " + std::to_string(k) + " is 0; the choice would lead nowhere");
      }
      CheckCostList(at, r.value1, OptionCount(kind));
    } else if (kind == kRandom) {
      bool any = false;
      for (auto n : next) any = any || n > 0;
      if (!any) Error(at, "Random row has no successor above 0");
    } else if (r.selectIndexRandom) {
      if (next.empty()) Error(at, "selectIndexRandom is set but there are no successors to draw from");
    } else if (kind >= 0 && kind <= 18) {
      if (hasCondition && next.size() < 2) {
        Error(at, "the row tests a condition but has " + std::to_string(next.size()) + " successor(s); a failed condition needs entry 1");
      }
    }

    // Text.
    auto text = chatTexts_.find(id);
    if (UsesText(kind)) {
      if (text == chatTexts_.end()) {
        Error(at, "row " + std::to_string(id) + " has no text row; the game shows a placeholder");
      } else {
        const ChatLanguage& t = *text->second;
        Languages(at, t, "row " + std::to_string(id));
        if (IsChoice(kind)) {
          const std::pair<const char*, const std::string*> columns[] = {{"kor", &t.kor}, {"eng", &t.eng}, {"cns", &t.cns}};
          for (const auto& [lang, s] : columns) {
            if (s->empty()) continue;
            size_t count = SplitOptions(*s).size();
            if (static_cast<int>(count) != OptionCount(kind)) {
              Error(at, std::string(lang) + " text has " + std::to_string(count) + " option(s) (split at \"/\"); " +
                            NameOf(NameSet::NodeType, kind) + " has " + std::to_string(OptionCount(kind)));
            }
          }
        }
        if (TextIsFormat(kind)) {
          const std::pair<const char*, const std::string*> columns[] = {{"kor", &t.kor}, {"eng", &t.eng}, {"cns", &t.cns}};
          bool anyInsertMark = false;
          for (const auto& [lang, column] : columns) {
            if (auto why = BadFormat(*column)) Error(at, std::string(lang) + " text: " + *why);
            anyInsertMark = anyInsertMark || column->find("{0") != std::string::npos;
          }
          if (static_cast<int>(r.command1) == cInsert && !anyInsertMark) {
            Warning(at, "command1 Insert shows a stat, but no text has {0} to show it in");
          }
        }
        if (TextIsPicture(kind)) {
          for (const std::string& name : std::set<std::string>{t.kor, t.eng, t.cns}) {
            if (!name.empty()) Sprite(at, name, "picture");
          }
        }
        if (kind == kAnimation) {
          std::set<std::string> clips{t.kor, t.eng, t.cns};
          for (const std::string& c : clips) {
            if (!c.empty()) Clip(at, c, "animation");
          }
        }
      }
    }

    for (int k = 0; k < 4; ++k) CheckCommand(at, kind, k + 1, cmds[k], pars[k], *vals[k]);
  }

  void CheckCostList(const Where& at, const std::string& value, int options) {
    if (value.empty()) return;
    auto parts = vask::data::ScriptValues::SplitFields(value);
    for (const std::string& p : parts) {
      auto v = ParseInteger(p);
      if (!v) {
        Error(at, "ticket cost list " + Quote(value) + ": " + Quote(p) + " is not a cost type (" + NamesList(NameSet::TicketCost) + ")");
      } else if (*v < 0 || *v > 4) {
        Error(at, "ticket cost list " + Quote(value) + ": " + std::to_string(*v) + " is not a cost type (0 to 4)");
      }
    }
    if (static_cast<int>(parts.size()) > options) {
      Warning(at, "ticket cost list " + Quote(value) + " has " + std::to_string(parts.size()) + " entries for " + std::to_string(options) + " option(s)");
    }
  }

  void Integer(const Where& at, const std::string& slot, const std::string& value, const std::string& what) {
    if (!ParseInteger(value)) Error(at, slot + ": " + Quote(value) + " is not an integer (" + what + ")");
  }
  void Pair(const Where& at, const std::string& slot, const std::string& value, const std::string& what) {
    if (!ParsePair(value)) Error(at, slot + ": " + Quote(value) + " is not a pair of integers such as 3,15 (" + what + ")");
  }
  void Nothing(const Where& at, const std::string& slot, int cmd, int par) {
    Warning(at, slot + ": " + NameOf(NameSet::Command, cmd) + " with " + NameOf(NameSet::Parameter, par) + " does nothing");
  }
  void KeyOf(const Where& at, const std::string& slot, const std::string& value, const std::unordered_set<int>& keys,
             const std::string& table) {
    auto v = ParseInteger(value);
    if (!v) {
      Error(at, slot + ": " + Quote(value) + " is not an integer (a " + table + " id)");
    } else if (!keys.count(static_cast<int>(*v))) {
      Error(at, slot + ": " + std::to_string(*v) + " names no row of " + table);
    }
  }

  void CheckCommand(const Where& at, int kind, int slotNo, int cmd, int par, const std::string& value) {
    const std::string slot = "command" + std::to_string(slotNo);
    if (cmd < 0 || cmd > 18) {
      Error(at, slot + ": " + std::to_string(cmd) + " is not a command (" + NamesList(NameSet::Command) + ")");
      return;
    }
    if (par < 0 || par > 20) {
      Error(at, slot + ": param " + std::to_string(par) + " is not an operand kind (" + NamesList(NameSet::Parameter) + ")");
      return;
    }
    // On a choice row value1 is the cost list; its command, if any, reads the same text.
    const bool costSlot = IsChoice(kind) && slotNo == 1;
    if (cmd == cNone) {
      if ((par != pNone || !value.empty()) && !costSlot) Warning(at, slot + " is empty but has an operand or a value; it does nothing");
      return;
    }
    switch (cmd) {
      case cContains:
        switch (par) {
          case pEvent: EventValue(at, slot, value, false); break;
          case pAchievement: KeyOf(at, slot, value, achievements_, "Achievement"); break;
          case pHistory: KeyOf(at, slot, value, histories_, "History"); break;
          case pRoute: KeyOf(at, slot, value, routes_, "Route"); break;
          case pCharacter: KeyOf(at, slot, value, characters_, "Character"); break;
          default: Warning(at, slot + ": Contains with " + NameOf(NameSet::Parameter, par) + " always holds; it tests nothing");
        }
        break;
      case cIs: case cBigger: case cBiggerOrEqual: case cLess: case cLessOrEqual:
        if (par == pCharacter || par == pCharToChar) {
          Pair(at, slot, value, par == pCharacter ? "character id, number" : "two character ids");
          if (auto p = ParsePair(value)) {
            if (!characters_.count(p->first)) Error(at, slot + ": character " + std::to_string(p->first) + " names no row of Character");
            if (par == pCharToChar && !characters_.count(p->second)) Error(at, slot + ": character " + std::to_string(p->second) + " names no row of Character");
          }
        } else {
          Warning(at, slot + ": " + NameOf(NameSet::Command, cmd) + " with " + NameOf(NameSet::Parameter, par) + " always holds; it tests nothing");
        }
        break;
      case cAdd: case cSub:
        if (par == pCharacter) {
          Pair(at, slot, value, "character id, amount");
          if (auto p = ParsePair(value); p && !characters_.count(p->first)) Error(at, slot + ": character " + std::to_string(p->first) + " names no row of Character");
        } else if (par == pEvent) {
          EventValue(at, slot, value);
        } else {
          Nothing(at, slot, cmd, par);
        }
        break;
      case cSet:
        if (par == pEvent) {
          EventValue(at, slot, value);
        } else if (par == pRoute) {
          KeyOf(at, slot, value, routes_, "Route");
        } else if (par == pCharacter) {
          Pair(at, slot, value, "character id, value");
          if (auto p = ParsePair(value); p && !characters_.count(p->first)) Error(at, slot + ": character " + std::to_string(p->first) + " names no row of Character");
        } else if (par == pBackground) {
          Sprite(at, value, slot + " background");
          if (value.empty()) Error(at, slot + ": Set Background names no picture");
        } else {
          Nothing(at, slot, cmd, par);
        }
        break;
      case cUnlock:
        switch (par) {
          case pAchievement: case pAchievementHint: KeyOf(at, slot, value, achievements_, "Achievement"); break;
          case pHistory: case pHistoryHint: KeyOf(at, slot, value, histories_, "History"); break;
          case pCharacter: KeyOf(at, slot, value, characters_, "Character"); break;
          case pCharacterInfo: KeyOf(at, slot, value, informations_, "Information"); break;
          default: Nothing(at, slot, cmd, par);
        }
        break;
      case cDisable:
        if (par == pCharacter) KeyOf(at, slot, value, characters_, "Character");
        else if (par == pHistory) KeyOf(at, slot, value, histories_, "History");
        else Nothing(at, slot, cmd, par);
        break;
      case cShow:
        if (par == pEnd || par == pDream || par == pDeath || par == pDream2) {
          KeyOf(at, slot, value, ends_, "End");
        } else if (par == pPushAlram) {
          KeyOf(at, slot, value, texts_, "LanguageKOR");
        } else {
          Nothing(at, slot, cmd, par);
        }
        break;
      case cPlay:
        if (par == pBGM || par == pEFM) {
          if (value.empty()) Error(at, slot + ": Play names no audio id");
          else CheckAudio(at, value, slot);
        } else {
          Nothing(at, slot, cmd, par);
        }
        break;
      case cStop:
        if (par != pBGM) Nothing(at, slot, cmd, par);
        break;
      case cTransite:
        if (par == pFadeIn || par == pFadeOut) {
          Integer(at, slot, value, "a fade preset number");
          if (auto v = ParseInteger(value); v && res_ && !res_->fadePresets.count(static_cast<int>(*v))) {
            Error(at, slot + ": fade preset " + std::to_string(*v) + " is not in Transition Data/");
          }
        } else {
          Nothing(at, slot, cmd, par);
        }
        break;
      case cSnapToTop:
        break;
      case cInsert:
        if (slotNo != 1) {
          Warning(at, slot + ": Insert only marks a row in command1; here it does nothing");
        } else {
          KeyOf(at, slot, value, characters_, "Character");
        }
        break;
      case cParam:
        if (slotNo != 1 || kind != kFocused) {
          Warning(at, slot + ": Param only names the portrait in command1 of a NormalDialog_Focused row; here it does nothing");
        } else {
          KeyOf(at, slot, value, pictures_, "SourceList");  // the portrait is a picture id
        }
        break;
    }
  }

  // Add, Sub and Set take the row's own id for an empty value; Contains needs the id written out.
  void EventValue(const Where& at, const std::string& slot, const std::string& value, bool ownIdAllowed = true) {
    auto id = ParseInteger(value);
    if (!id) {
      if (!ownIdAllowed) Error(at, slot + ": " + Quote(value) + " is not an integer (an event id)");
      else if (!value.empty()) Warning(at, slot + ": " + Quote(value) + " is not an event id; the row's own id is used");
      return;
    }
    if (!events_.count(static_cast<int>(*id))) Warning(at, slot + ": event " + std::to_string(*id) + " names no row of Events");
  }

  const Story& story_;
  const Resources* res_;
  std::vector<Finding> findings_;
  std::unordered_set<int> achievements_, characters_, checkpoints_, credits_, ends_, events_, histories_,
      informations_, texts_, notifications_, prologues_, routes_, settings_, pictures_, timelines_;
  std::map<int, std::unordered_set<int>> chatIds_;  // chapter -> chat ids
  std::unordered_map<int, const ChatLanguage*> chatTexts_;
  std::unordered_map<int, std::string> pictureNames_;
  std::set<int> restartPoints_;
  std::unordered_set<int> crossChapter_;
};

}  // namespace

std::string Finding::Text() const {
  std::string place = at.file + (at.line > 0 ? ":" + std::to_string(at.line) : "");
  return place + ": " + (level == Level::Error ? "error: " : "warning: ") + message;
}

std::vector<std::string> SplitOptions(const std::string& text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 4, "</i>") == 0) {
      s += "<-i>";
      i += 3;
    } else {
      s += text[i];
    }
  }
  std::vector<std::string> parts = SplitAt(s, '/');
  for (std::string& p : parts) {
    for (size_t at = p.find("<-i>"); at != std::string::npos; at = p.find("<-i>", at + 4)) p.replace(at, 4, "</i>");
  }
  return parts;
}

int OptionCount(int nodeType) {
  switch (nodeType) {
    case kSelect1: return 1;
    case kSelect: return 2;
    case kSelect3: return 3;
    case kSelect4: return 4;
    default: return 0;
  }
}

std::vector<Finding> Lint(const Story& story, const Resources* resources) {
  return Linter(story, resources).Run();
}

}  // namespace story
