/*
 * Runs the story checks and collects their findings in one vector. Lint builds a Context, whose
 * constructor indexes the keys of the tables and chapters, so that its lookup helpers can answer
 * afterwards. The check groups are handed that Context, while the last four passes get only the
 * story and the vector. Nothing is sorted at the end, so findings stay in the order the passes
 * run. Context keeps references and pointers into the story, the resources and the vector, which
 * must outlive it.
 */
#include "Lint.h"

#include "CollectionLint.h"
#include "LengthCheck.h"
#include "LoopCheck.h"
#include "LintChecks.h"
#include "Translation.h"
#include "config/GameReads.h"
#include "data/ScriptValues.h"
#include "data/rows/ChatSuccessors.h"

namespace story {
namespace lint {

bool IsChoice(int kind) { return kind == kSelect || kind == kSelect1 || kind == kSelect3 || kind == kSelect4; }
// The range test relies on the comparisons from Is to LessOrEqual having consecutive values in the
// vocabulary; another command numbered between them would count as a condition too.
bool IsCondition(int command) { return command == cContains || (command >= cIs && command <= cLessOrEqual); }
std::string Quote(const std::string& s) { return "'" + s + "'"; }
bool ShowsText(int kind) {
  return kind == kNormalDialog || kind == kMonolog || kind == kSystemMessage || kind == kSystemMessage2 || kind == kFocused ||
         IsChoice(kind);
}

// Lays the row's numbered fields out as arrays, so that a check can loop over slots 0 to 3. The
// values are pointers into the row, so the row must outlive the Slots.
Slots::Slots(const ChatData& r)
    : cmd{static_cast<int>(r.command1), static_cast<int>(r.command2), static_cast<int>(r.command3), static_cast<int>(r.command4)},
      par{static_cast<int>(r.param1), static_cast<int>(r.param2), static_cast<int>(r.param3), static_cast<int>(r.param4)},
      value{&r.value1, &r.value2, &r.value3, &r.value4} {}

Context::Context(const Story& s, const Resources* r, std::vector<Finding>& findings) : story(s), res(r), findings_(findings) {
  Index();
}

void Context::Error(const Where& at, std::string message) { findings_.push_back({Finding::Level::Error, at, std::move(message)}); }
void Context::Warning(const Where& at, std::string message) { findings_.push_back({Finding::Level::Warning, at, std::move(message)}); }

const std::unordered_set<int>& Context::Keys(Table t) const {
  static const std::unordered_set<int> none;
  auto it = keys_.find(t);
  return it == keys_.end() ? none : it->second;
}

const char* Context::Name(Table t) {
  switch (t) {
    case Table::Achievement: return "Achievement";
    case Table::Character: return "Character";
    case Table::Checkpoint: return "Checkpoint";
    case Table::End: return "End";
    case Table::Events: return "Events";
    case Table::History: return "History";
    case Table::Information: return "Information";
    case Table::LanguageKOR: return "LanguageKOR";
    case Table::Route: return "Route";
    case Table::SourceList: return "SourceList";
  }
  return "?";
}

// A repeated num makes insert report false. With nums 5, 7, 5 the error lands on the third row,
// through the where entry at the same position; a num given three times yields two errors.
template <class Row>
void Context::IndexSheet(const Sheet<Row>& sheet, std::unordered_set<int>& keys) {
  for (size_t i = 0; i < sheet.rows.size(); ++i) {
    int num = static_cast<int>(sheet.rows[i].NUM());
    if (!keys.insert(num).second) {
      Error(sheet.where[i], sheet.name + ": num " + std::to_string(num) + " is given twice; the game keeps only the first");
    }
  }
}

void Context::Index() {
  // Indexing also finds keys given twice, in every table (in the loader's order).
  std::unordered_set<int> unnamed;
  IndexSheet(story.achievement, keys_[Table::Achievement]);
  IndexSheet(story.character, keys_[Table::Character]);
  IndexSheet(story.checkpoint, keys_[Table::Checkpoint]);
  IndexSheet(story.credit, unnamed);
  IndexSheet(story.end, keys_[Table::End]);
  IndexSheet(story.events, keys_[Table::Events]);
  IndexSheet(story.history, keys_[Table::History]);
  IndexSheet(story.information, keys_[Table::Information]);
  IndexSheet(story.language, keys_[Table::LanguageKOR]);
  // The set is shared by tables whose keys are not kept, so it is emptied between them; otherwise
  // num 5 in both credit and notification would be reported as a duplicate.
  unnamed.clear();
  IndexSheet(story.notification, unnamed);
  unnamed.clear();
  IndexSheet(story.prologue, unnamed);
  IndexSheet(story.route, keys_[Table::Route]);
  unnamed.clear();
  IndexSheet(story.settingValue, unnamed);
  IndexSheet(story.sourceList, keys_[Table::SourceList]);
  unnamed.clear();
  IndexSheet(story.timeline, unnamed);
  for (const auto& [n, chapter] : story.chapters) {
    std::unordered_set<int> textKeys;
    // Naming chatIds[n] creates the chapter's entry even when its script is empty, which lets
    // ChatId tell a chapter without tables from a missing row.
    IndexSheet(chapter.script, chatIds[n]);
    IndexSheet(chapter.texts, textKeys);
    for (size_t i = 0; i < chapter.texts.rows.size(); ++i) chatTexts[chapter.texts.rows[i].num] = &chapter.texts.rows[i];
  }
  for (const auto& [n, chapter] : story.chapters) {
    for (const auto& r : chapter.script.rows) {
      for (auto next : r.nextIndices) {
        // Integer division by kChapterDigit gives the chapter a chat id belongs to. Successor 0
        // means none and is left out; a target is recorded whether or not its row exists.
        if (next != 0 && static_cast<int>(next) / kChapterDigit != n) crossChapter.insert(static_cast<int>(next));
      }
    }
  }
}

void Context::Ref(const Where& at, Table t, int id, const std::string& what, bool zeroIsNone) {
  if (zeroIsNone && id == 0) return;
  if (!Has(t, id)) Error(at, what + " " + std::to_string(id) + " names no row of " + Name(t));
}

// Id 0 returns early and is not recorded as a restart point. Other ids are recorded even after an
// error has been reported for them.
void Context::ChatId(const Where& at, int id, const std::string& what) {
  if (id == 0) return;
  int chapter = id / kChapterDigit;
  auto it = chatIds.find(chapter);
  if (it == chatIds.end()) {
    Error(at, what + " " + std::to_string(id) + " is in chapter " + std::to_string(chapter) + ", which has no tables");
  } else if (!it->second.count(id)) {
    Error(at, what + " " + std::to_string(id) + " names no row of ChatData" + std::to_string(chapter));
  }
  restartPoints.insert(id);
}

void Context::Sprite(const Where& at, const std::string& name, const std::string& what) {
  namespace GameReads = vask::global::GameReads;
  if (!res) return;
  std::string sprite = SpriteName(name);
  if (sprite.empty()) {
    Error(at, what + " is empty");
  } else if (!res->sprites.count(sprite)) {
    // The sprite is not among the loaded ones. Finding it in an atlas the game leaves unloaded
    // gives a more useful message than plain absence, with the loaded atlases listed.
    auto elsewhere = res->unloadedSprites.find(sprite);
    if (elsewhere != res->unloadedSprites.end()) {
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

void Context::Audio(const Where& at, const std::string& id, const std::string& what) {
  if (!res) return;
  if (!res->audioIds.count(id)) Error(at, what + " audio id " + Quote(id) + " is not in Sounds/AudioConfig.json");
}

// Follows the clip to what it uses in turn: its frames must exist as files and its sounds must be
// known audio ids. Those errors are placed at the caller's position, so two calls for one clip
// repeat them.
void Context::Clip(const Where& at, const std::string& name, const std::string& what) {
  if (!res) return;
  auto it = res->clips.find(name);
  if (it == res->clips.end()) {
    Error(at, what + " " + Quote(name) + " names no animation clip (Animations/" + name + ".json)");
    return;
  }
  for (const std::string& frame : it->second.frames) {
    if (!res->HasFile(frame)) Error(at, "animation clip " + Quote(name) + " names the frame " + Quote(frame) + ", which does not exist");
  }
  for (const std::string& sound : it->second.soundEvents) Audio(at, sound, "animation clip " + Quote(name) + " plays the");
}

}  // namespace lint

std::string Finding::Text() const {
  std::string place = at.file + (at.line > 0 ? ":" + std::to_string(at.line) : "");
  return place + ": " + (level == Level::Error ? "error: " : "warning: ") + message;
}

std::vector<std::string> SplitOptions(const std::string& text) { return vask::data::ScriptValues::SplitOptions(text); }

int OptionCount(int nodeType) {
  using namespace lint;
  switch (nodeType) {
    case kSelect1: return 1;
    case kSelect: return 2;
    case kSelect3: return 3;
    case kSelect4: return 4;
    default: return 0;
  }
}

std::vector<Finding> Lint(const Story& story, const Resources* resources) {
  std::vector<Finding> findings;
  // Must come before the checks: building the Context fills the indexes they look in, and already
  // adds the errors for repeated keys.
  lint::Context c(story, resources, findings);
  lint::CheckSharedTables(c);
  // Each row meets the three groups in turn, so that a row's findings stay together.
  using RowCheck = void (*)(lint::Context&, const Chapter&, const ChatData&, const Where&);
  // Captureless lambdas convert to plain function pointers, so the two checks that take no chapter
  // fit the signature of the first.
  static constexpr RowCheck kRowChecks[] = {
      lint::CheckRowGraph,
      [](lint::Context& cx, const Chapter&, const ChatData& r, const Where& at) { lint::CheckRowTexts(cx, r, at); },
      [](lint::Context& cx, const Chapter&, const ChatData& r, const Where& at) { lint::CheckRowCommands(cx, r, at); },
  };
  for (const auto& [n, chapter] : story.chapters) {
    for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
      for (RowCheck check : kRowChecks) check(c, chapter, chapter.script.rows[i], chapter.script.where[i]);
    }
    lint::CheckChapterGraph(c, chapter);
  }
  lint::CheckSettings(c);
  lint::CheckGameOwn(c);
  LintCollections(story, findings);
  LintTranslations(story, findings);
  LintLengths(story, findings);
  LintLoops(story, findings);
  return findings;
}

}  // namespace story
