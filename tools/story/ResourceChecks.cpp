// What a story names outside its chapter graphs: the texts of each row in every language, the pictures,
// sounds, clips and fade presets of the resources, the shared tables' references to each other (a table of
// fields per table), the settings the game reads, and the texts, sprites and sounds it names by itself.
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "LintChecks.h"
#include "Names.h"
#include "config/Define.h"
#include "config/GameReads.h"
#include "config/Setting.h"

namespace story::lint {
namespace {

using CoreSystem::Setting;
namespace GameReads = vask::global::GameReads;

// Kinds whose text is shown or used as a name.
bool UsesText(int kind) {
  // CheckRowTexts stops at kinds missing from this list once the thumbnail and speaker are
  // checked, so a new kind that shows text needs a case here or its missing translations go
  // unreported.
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
  // Asked only after UsesText has let the kind through, so a kind added here must stand in that
  // list too.
  return kind == kNormalDialog || kind == kFocused || kind == kSystemMessage || kind == kSystemMessage2 || kind == kMonolog;
}
// For these kinds the text cell holds a sprite name, and CheckRowTexts looks it up among the
// pictures. They too must be listed in UsesText to get that far.
bool TextIsPicture(int kind) {
  return kind == kImage || kind == kArtifact || kind == kImageForcePopup || kind == kSpace || kind == kAchievementImg;
}

// What is wrong with a one-argument format text: only "{0}" (with an alignment or a format after it), "{{"
// and "}}" have a meaning; any other brace makes the pattern malformed and the text is shown as written.
std::optional<std::string> BadFormat(std::string_view text) {
  // Scans left to right and reports only the first mistake. Each branch leaves i on the last
  // character it used, and the loop steps past it. "{0:N1} of {{x}}" passes: the item's index is
  // "0", and each doubled brace is skipped as a pair.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      // A doubled brace is taken as a pair from the left, so in "}}}" the first two pass and the
      // third is reported as lone.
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
    // The item ends at the first '}' after its '{', whatever stands between them.
    size_t close = text.find('}', i);
    if (close == std::string_view::npos) return std::string("a '{' that is never closed (write '{{' for a brace)");
    std::string_view item = text.substr(i + 1, close - i - 1);
    // Cuts off the alignment and format: "{0,5:N1}" gives the item "0,5:N1" and the index "0".
    // Without a comma or colon, end is npos and the whole item is the index.
    size_t end = item.find_first_of(",:");
    std::string_view index = item.substr(0, end);
    // Only digits count as an index, so "{}", "{name}" and "{ 0}" with its space are all refused
    // here.
    if (index.empty() || index.find_first_not_of("0123456789") != std::string_view::npos) {
      return "'{" + std::string(item) + "}' is not a format item such as {0}";
    }
    // The index is compared as text, so "{00}" is reported just as "{1}" is.
    if (index != "0") return "'{" + std::string(item) + "}' names argument " + std::string(index) + "; the text has only {0}";
    i = close;
  }
  return std::nullopt;
}

// Lets one loop visit the languages of both Language and ChatLanguage rows under the names used in
// messages. The pointers lead into the row, so the result must not outlive it.
template <class Row>
std::vector<std::pair<const char*, const std::string*>> Columns(const Row& row) {
  return {{"kor", &row.kor}, {"eng", &row.eng}, {"cns", &row.cns}};
}

// Gathers the empty languages into a single error, for example "row 12 has no text in eng, cns".
// Only an empty string counts as missing; a text of spaces passes.
template <class Row>
void Languages(Context& c, const Where& at, const Row& row, const std::string& what) {
  std::string missing;
  for (const auto& [name, text] : Columns(row)) {
    if (text->empty()) missing += missing.empty() ? name : std::string(", ") + name;
  }
  if (!missing.empty()) c.Error(at, what + " has no text in " + missing);
}

// A field of a shared table that names a row elsewhere.
enum class To { Text, Picture, Chat, Route, Character };
// Joins the column name shown in messages with a pointer to the member, so a table's references
// can be written as a list. The member must be an int32_t; a column that holds several ids, such
// as contentCodes, needs a loop of its own.
template <class Row>
struct RefField {
  const char* name;
  To to;
  int32_t Row::*field;
};

// Reads each listed field through its member pointer and sends the id to the lookup its target
// needs. A new To value needs a case here, since nothing catches an unhandled one at run time.
template <class Row>
void Refs(Context& c, const Row& row, const Where& at, std::initializer_list<RefField<Row>> fields) {
  for (const RefField<Row>& f : fields) {
    const int id = row.*f.field;
    switch (f.to) {
      case To::Text: c.Ref(at, Table::LanguageKOR, id, f.name); break;
      case To::Picture: c.Ref(at, Table::SourceList, id, f.name); break;
      case To::Chat: c.ChatId(at, id, f.name); break;
      case To::Route: c.Ref(at, Table::Route, id, f.name, false); break;
      case To::Character: c.Ref(at, Table::Character, id, f.name, false); break;
    }
  }
}

// Runs `check` on every row of a sheet with its place.
template <class Row, class F>
void EachRow(const Sheet<Row>& sheet, F&& check) {
  // rows and where run in parallel: where[i] is the place of rows[i], so a row added without its
  // place would break this loop.
  for (size_t i = 0; i < sheet.rows.size(); ++i) check(sheet.rows[i], sheet.where[i]);
}

// Covers the columns Refs cannot take: the eight character and stat pairs and the id lists. An
// unknown event gives a warning, while an unknown character or history row gives an error.
void CheckpointLists(Context& c, const Checkpoint& r, const Where& at) {
  const StatPairs pairs(r);
  for (int k = 0; k < 8; ++k) {
    // A pair with both numbers 0 is an unused slot and is skipped. Character 0 with a stat of 5 is
    // still looked up, because the stat shows that the slot is in use.
    if ((pairs.chars[k] != 0 || pairs.stats[k] != 0) && !c.Has(Table::Character, pairs.chars[k])) {
      c.Error(at, "char" + std::to_string(k + 1) + " " + std::to_string(pairs.chars[k]) + " names no row of Character");
    }
  }
  for (auto e : r.events) {
    if (!c.Has(Table::Events, static_cast<int>(e))) c.Warning(at, "events entry " + std::to_string(e) + " names no row of Events");
  }
  for (auto ch : r.charaterDisable) {
    if (!c.Has(Table::Character, static_cast<int>(ch))) c.Error(at, "charaterDisable entry " + std::to_string(ch) + " names no row of Character");
  }
  for (auto h : r.historyDisable) {
    if (!c.Has(Table::History, static_cast<int>(h))) c.Error(at, "historyDisable entry " + std::to_string(h) + " names no row of History");
  }
}

}  // namespace

// Each table lists its reference columns in a Refs call, and rules that depend on another column
// or on a range follow in the same lambda. A new reference column stays unchecked until it is
// added to its table's list.
void CheckSharedTables(Context& c) {
  const Story& s = c.story;
  EachRow(s.achievement, [&](const Achievement& r, const Where& at) {
    Refs<Achievement>(c, r, at, {{"imageCode", To::Picture, &Achievement::imageCode}, {"informationCode", To::Text, &Achievement::informationCode},
                                 {"exclusiveThumbnail", To::Picture, &Achievement::exclusiveThumbnail},
                                 {"discriptionCode", To::Text, &Achievement::discriptionCode}, {"HintCode", To::Text, &Achievement::HintCode}});
  });
  EachRow(s.character, [&](const Character& r, const Where& at) {
    Refs<Character>(c, r, at, {{"nameCode", To::Text, &Character::nameCode}, {"notiTextID", To::Text, &Character::notiTextID},
                               {"profileImageCode", To::Picture, &Character::profileImageCode},
                               {"wallpaperImageCode", To::Picture, &Character::wallpaperImageCode},
                               {"infoTextID", To::Text, &Character::infoTextID}});
  });
  EachRow(s.checkpoint, [&](const Checkpoint& r, const Where& at) {
    Refs<Checkpoint>(c, r, at, {{"routeID", To::Route, &Checkpoint::routeID}, {"resetID", To::Chat, &Checkpoint::resetID},
                                {"titleID", To::Text, &Checkpoint::titleID}});
    CheckpointLists(c, r, at);
  });
  EachRow(s.credit, [&](const Credit& r, const Where& at) {
    if (r.type < 0 || r.type > 2) c.Warning(at, "type " + std::to_string(r.type) + " is not shown (0, 1 or 2)");
  });
  EachRow(s.end, [&](const End& r, const Where& at) {
    Refs<End>(c, r, at, {{"subtitleCode", To::Text, &End::subtitleCode}, {"imageCode", To::Picture, &End::imageCode}, {"resetID", To::Chat, &End::resetID}});
    // An empty bgm means that no music is named, so only a filled cell is looked up; the prologue
    // rows below follow the same rule.
    if (!r.bgm.empty()) c.Audio(at, r.bgm, "bgm");
  });
  EachRow(s.events, [&](const Events& r, const Where& at) { Refs<Events>(c, r, at, {{"informationCode", To::Text, &Events::informationCode}}); });
  EachRow(s.history, [&](const History& r, const Where& at) {
    Refs<History>(c, r, at, {{"thumnail", To::Picture, &History::thumnail}, {"imageCode", To::Picture, &History::imageCode},
                             {"informationCode", To::Text, &History::informationCode}, {"titleCode", To::Text, &History::titleCode},
                             {"hintCode", To::Text, &History::hintCode}});
    // The animation column matters only for type 1, where it must be filled and name a known clip.
    // For other types its content is not looked at.
    if (r.type == 1) {
      if (r.animation.empty()) c.Error(at, "type 1 (an animation) names no animation");
      else c.Clip(at, r.animation, "animation");
    }
  });
  EachRow(s.information, [&](const Information& r, const Where& at) {
    Refs<Information>(c, r, at, {{"content", To::Text, &Information::content}, {"Character", To::Character, &Information::Character}});
    // iconCode is checked as a picture only for type 0; with another type, an id that matches no
    // picture raises no finding.
    if (r.type == 0) Refs<Information>(c, r, at, {{"iconCode", To::Picture, &Information::iconCode}});
  });
  EachRow(s.language, [&](const Language& r, const Where& at) { Languages(c, at, r, "interface text " + std::to_string(r.num)); });
  EachRow(s.notification, [&](const Notification& r, const Where& at) {
    Refs<Notification>(c, r, at, {{"iconCode", To::Picture, &Notification::iconCode}});
    // contentCodes holds several text ids, so each entry is checked by itself and all of them
    // share one label in the messages.
    for (auto t : r.contentCodes) c.Ref(at, Table::LanguageKOR, t, "contentCodes entry");
  });
  EachRow(s.prologue, [&](const Prologue& r, const Where& at) {
    Refs<Prologue>(c, r, at, {{"titleCode", To::Text, &Prologue::titleCode}, {"subtitleCode", To::Text, &Prologue::subtitleCode},
                              {"imageCode", To::Picture, &Prologue::imageCode}});
    if (!r.bgm.empty()) c.Audio(at, r.bgm, "bgm");
  });
  EachRow(s.route, [&](const Route& r, const Where& at) {
    if (!s.chapters.count(r.chapter)) c.Warning(at, "chapter " + std::to_string(r.chapter) + " has no chapter tables");
    Refs<Route>(c, r, at, {{"imageID", To::Picture, &Route::imageID}, {"titleID", To::Text, &Route::titleID}});
  });
  // Image is looked up even when it is empty, unlike the optional bgm cells.
  EachRow(s.sourceList, [&](const SourceList& r, const Where& at) { c.Sprite(at, r.Image, "Image"); });
  EachRow(s.timeline, [&](const Timeline& r, const Where& at) {
    Refs<Timeline>(c, r, at, {{"titleID", To::Text, &Timeline::titleID}, {"imageID", To::Picture, &Timeline::imageID}});
    if (r.type < 0 || r.type > 3) c.Error(at, "type " + std::to_string(r.type) + " is not a timeline row type (" + NamesList(NameSet::TimelineType) + ")");
  });
}

// Thumbnail and speaker are checked for each kind of row. The text is then found by the row's num
// in chatTexts, and the checks that follow depend on the kind.
void CheckRowTexts(Context& c, const ChatData& r, const Where& at) {
  const int kind = static_cast<int>(r.type);
  const int id = r.num;
  c.Ref(at, Table::SourceList, r.thumbnail, "thumbnail");
  c.Ref(at, Table::LanguageKOR, r.nameCode, "nameCode");
  if (!UsesText(kind)) return;
  auto text = c.chatTexts.find(id);
  if (text == c.chatTexts.end()) {
    c.Error(at, "row " + std::to_string(id) + " has no text row; the game shows a placeholder");
    // Without a text row there is nothing for the checks below to read, so one error stands for
    // them all.
    return;
  }
  const ChatLanguage& t = *text->second;
  Languages(c, at, t, "row " + std::to_string(id));
  if (IsChoice(kind)) {
    for (const auto& [lang, s] : Columns(t)) {
      // Languages has already reported an empty text; counting its options would report the same
      // gap twice.
      if (s->empty()) continue;
      // Each language is split by itself, because a translation can lose a separator. With an
      // OptionCount of 3, "Yes/No" splits into 2 and is an error for that language alone.
      size_t count = SplitOptions(*s).size();
      if (static_cast<int>(count) != OptionCount(kind)) {
        c.Error(at, std::string(lang) + " text has " + std::to_string(count) + " option(s) (split at \"/\"); " +
                        NameOf(NameSet::NodeType, kind) + " has " + std::to_string(OptionCount(kind)));
      }
    }
  }
  if (TextIsFormat(kind)) {
    bool anyInsertMark = false;
    for (const auto& [lang, column] : Columns(t)) {
      if (auto why = BadFormat(*column)) c.Error(at, std::string(lang) + " text: " + *why);
      // Searching for "{0" without the closing brace also finds marks with a format, such as
      // "{0:N0}".
      anyInsertMark = anyInsertMark || column->find("{0") != std::string::npos;
    }
    // A mark in one language is enough to silence this warning, so a translation that drops {0} is
    // not reported when another keeps it.
    if (static_cast<int>(r.command1) == cInsert && !anyInsertMark) {
      c.Warning(at, "command1 Insert shows a stat, but no text has {0} to show it in");
    }
  }
  if (TextIsPicture(kind)) {
    // The set drops repeats: when kor and eng name the same picture and cns another, two lookups
    // are made and a missing shared picture is reported once.
    for (const std::string& name : std::set<std::string>{t.kor, t.eng, t.cns}) {
      if (!name.empty()) c.Sprite(at, name, "picture");
    }
  }
  // Here the text cell names an animation clip, possibly a different one per language; the set
  // again checks a shared name once.
  if (kind == kAnimation) {
    for (const std::string& clip : std::set<std::string>{t.kor, t.eng, t.cns}) {
      if (!clip.empty()) c.Clip(at, clip, "animation");
    }
  }
}

// The settings table (a story without one is a fragment: not checked).
void CheckSettings(Context& c) {
  const Story& story = c.story;
  const auto& sheet = story.settingValue;
  if (sheet.rows.empty()) return;
  // Holds row numbers, so both the value and its place can be fetched. std::less<> lets the
  // lookups below search by string_view without building a string.
  std::map<std::string, size_t, std::less<>> byKey;  // trimmed key -> first row
  for (size_t i = 0; i < sheet.rows.size(); ++i) {
    std::string key = sheet.rows[i].key;
    // " KEY " becomes "KEY". For a key of blanks alone, the first search finds nothing and the
    // erase clears the string; the second then gives npos + 1, which is 0, and erases nothing
    // more.
    key.erase(0, key.find_first_not_of(" \t\r\n"));
    key.erase(key.find_last_not_of(" \t\r\n") + 1);
    // emplace leaves an existing entry alone, so byKey keeps the first row and the checks below
    // judge the value that the game uses.
    if (!byKey.emplace(key, i).second) c.Error(sheet.where[i], "settings key " + key + " is given twice; the game keeps the first");
  }
  const Where table{sheet.where.front().file, 0};
  for (std::string_view key : GameReads::SettingKeys) {
    if (!byKey.count(key)) c.Error(table, "settings key " + std::string(key) + ", which the game reads, has no row");
  }
  // A missing key gives a null place, and callers must test that pointer, not the number, because
  // 0 can be a real value. The pointer leads into sheet.where, which stays unchanged here.
  auto intOf = [&](std::string_view key) -> const std::pair<int, const Where*> {
    auto it = byKey.find(key);
    if (it == byKey.end()) return {0, nullptr};
    return {sheet.rows[it->second].intValue, &sheet.where[it->second]};
  };
  for (auto key : {Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1, Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2,
                   Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3}) {
    auto [v, at] = intOf(key);
    if (at && !c.Has(Table::Checkpoint, v)) c.Error(*at, std::string(key) + " " + std::to_string(v) + " names no row of Checkpoint");
  }
  for (auto key : {Setting::REVIEW_REQUEST_STEP_1_CHAPTER, Setting::REVIEW_REQUEST_STEP_2_CHAPTER}) {
    auto [v, at] = intOf(key);
    if (at && !story.chapters.count(v)) c.Warning(*at, std::string(key) + " " + std::to_string(v) + " is a chapter without tables; no review is asked");
  }
  // The table must have rows, as front() below needs one. All keys are compared because the rows
  // need not be sorted: keys 7, 5, 6 have the smallest key 5.
  if (auto [v, at] = intOf(Setting::ACHIEVEMENT_BEGIN_INDEX); at && !story.achievement.rows.empty()) {
    int smallest = story.achievement.rows.front().num;
    for (const auto& r : story.achievement.rows) smallest = std::min(smallest, r.num);
    if (v != smallest) c.Warning(*at, "ACHIEVEMENT_BEGIN_INDEX " + std::to_string(v) + " is not the smallest achievement key " + std::to_string(smallest));
  }
  // History cell i shows row HISTORY_BEGIN_INDEX + i: the keys must run on without a gap.
  if (auto [v, at] = intOf(Setting::HISTORY_BEGIN_INDEX); at) {
    // There are as many cells as history rows. With a begin index of 10 and keys 10, 11 and 13,
    // cell 2 asks for row 12 and is reported.
    for (size_t i = 0; i < story.history.rows.size(); ++i) {
      if (!c.Has(Table::History, v + static_cast<int>(i))) {
        c.Error(*at, "history cell " + std::to_string(i) + " shows row " + std::to_string(v + static_cast<int>(i)) +
                         ", which History does not have (keys must run on from HISTORY_BEGIN_INDEX " + std::to_string(v) + ")");
        // Stops at the first gap, since a wrong begin index could otherwise give an error for each
        // history row.
        break;
      }
    }
  }
}

void CheckGameOwn(Context& c) {
  // Interface texts the game shows by itself (a story without interface texts is a fragment: not checked).
  if (!c.story.language.rows.empty()) {
    const Where at = c.story.language.where.front();
    for (const GameReads::NamedId& t : GameReads::InterfaceTexts) {
      if (!c.Has(Table::LanguageKOR, t.value)) c.Error({at.file, 0}, "interface text " + std::to_string(t.value) + " (" + t.name + "), which the game shows, has no row");
    }
  }
  const Resources* res = c.res;
  // The remaining checks compare names with the resources folder, so they are left out when none
  // was given.
  if (!res) return;
  // Resources::Load collects unreadable files instead of throwing, and here they become errors.
  for (const std::string& p : res->problems) c.Error({res->root, 0}, p);
  for (const GameReads::Named& a : GameReads::Audio) c.Audio({res->root + "/Sounds/AudioConfig.json", 0}, std::string(a.value), std::string("the game's own (") + a.name + ")");
  for (const GameReads::Named& sp : GameReads::Sprites) c.Sprite({res->root + "/Atlas", 0}, std::string(sp.value), std::string("the game's own sprite (") + sp.name + ")");
  // HasFile also refuses a name that leads outside the root, so such an entry gets the same
  // message as an absent file.
  for (const auto& [id, file] : res->audioFiles) {
    if (!res->HasFile(file)) c.Error({res->root + "/Sounds/AudioConfig.json", 0}, "audio id " + Quote(id) + " names the file " + Quote(file) + ", which does not exist");
  }
}

}  // namespace story::lint
