/*
 * Gathers the keys that Unlock commands name in the chapter scripts, then walks the achievement,
 * history, character and information rows and reports those that no script unlocks.
 * LintCollections builds a CollectionLinter for one call: its constructor collects the language
 * keys and Run does the checks. CollectUnlocks reads the scripts once, before the rows are walked,
 * so each row then costs a lookup. Without chapters the history titles are the one thing still
 * checked.
 */
#include "CollectionLint.h"

#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "data/rows/TagManager.h"

namespace story {
namespace {

using CM = TagManager::Table::Tag::Command;
using PA = TagManager::Table::Tag::Parameter;

// The keys each kind of Unlock names anywhere in the scripts, with the first row that does.
struct Unlocks {
  std::map<int, std::map<int, Where>> byParameter;  // parameter -> key -> first place

  // A kind that no script unlocks has no entry at all, which answers false like a missing key.
  // Looking up with find keeps the method const and adds no empty entry.
  bool Has(PA parameter, int key) const {
    auto it = byParameter.find(static_cast<int>(parameter));
    return it != byParameter.end() && it->second.count(key);
  }
};

// The whole text must be one integer once spaces and tabs are trimmed: " 12 " gives 12, while
// "12a", "+5", an empty text and a number too large for int are refused. `key` may be written even
// then ("12a" leaves 12 in it), so callers must test the result first.
bool ParseKey(std::string_view text, int& key) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, key);
  return ec == std::errc() && p == end;
}

Unlocks CollectUnlocks(const Story& story) {
  Unlocks unlocks;
  for (const auto& [n, chapter] : story.chapters) {
    const auto& sheet = chapter.script;
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
      const ChatData& r = sheet.rows[i];
      const std::pair<int, std::string_view> slots[] = {{r.command1, r.value1.view()}, {r.command2, r.value2.view()},
                                                        {r.command3, r.value3.view()}, {r.command4, r.value4.view()}};
      const int params[] = {r.param1, r.param2, r.param3, r.param4};
      for (int s = 0; s < 4; ++s) {
        int key = 0;
        // A value that is no integer unlocks nothing here, so the row it was meant for can still
        // be reported as never unlocked. CommandChecks.cpp reports the value itself.
        if (slots[s].first != static_cast<int>(CM::Unlock) || !ParseKey(slots[s].second, key)) continue;
        // emplace leaves a key that is already there alone, which is what keeps the first place
        // when several rows unlock the same thing. `where` runs parallel to `rows`, so both take
        // the index i.
        unlocks.byParameter[params[s]].emplace(key, sheet.where[i]);
      }
    }
  }
  return unlocks;
}

class CollectionLinter {
 public:
  // Both arguments are kept as references and must outlive the linter; LintCollections uses it as
  // a temporary, so they do.
  CollectionLinter(const Story& story, std::vector<Finding>& findings) : story_(story), findings_(findings) {
    for (const auto& r : story.language.rows) texts_.insert(r.num);
  }

  void Run() {
    const bool scripts = !story_.chapters.empty();
    // An empty Unlocks would make each row look unreachable, so the tests below that read it are
    // skipped when there are no scripts.
    const Unlocks unlocks = scripts ? CollectUnlocks(story_) : Unlocks{};
    for (size_t i = 0; i < story_.achievement.rows.size(); ++i) {
      const auto& r = story_.achievement.rows[i];
      const Where& at = story_.achievement.where[i];
      if (!scripts) continue;
      if (!unlocks.Has(PA::Achievement, r.num))
        Error(at, "achievement " + std::to_string(r.num) + " is never unlocked (no Unlock Achievement " +
                      std::to_string(r.num) + " in any chapter)");
      // A HintCode of 0 counts as having no hint. A hidden hint is a warning, where an achievement
      // that cannot be unlocked is an error.
      if (r.HintCode != 0 && !unlocks.Has(PA::AchievementHint, r.num))
        Warning(at, "the hint of achievement " + std::to_string(r.num) +
                        " is never revealed (no Unlock AchievementHint); its cell shows \"??\" until it is unlocked");
    }
    for (size_t i = 0; i < story_.history.rows.size(); ++i) {
      const auto& r = story_.history.rows[i];
      const Where& at = story_.history.where[i];
      // The album and the description panel show the text whose id is the entry's key as its title.
      if (!story_.language.rows.empty() && !texts_.count(r.num))
        Error(at, "history " + std::to_string(r.num) + " has no title: no row of LanguageKOR has its key");
      if (!scripts) continue;
      if (!unlocks.Has(PA::History, r.num))
        Error(at, "history " + std::to_string(r.num) + " is never unlocked (no Unlock History " + std::to_string(r.num) +
                      " in any chapter)");
      if (r.hintCode != 0 && !unlocks.Has(PA::HistoryHint, r.num))
        Warning(at, "the hint of history " + std::to_string(r.num) +
                        " is never revealed (no Unlock HistoryHint); its slot shows \"???\" until it is unlocked");
    }
    // What follows depends on unlocks or on the character list alone, so a fragment ends here with
    // its title findings kept.
    if (!scripts) return;
    // Character id to type, for the profile lines below. If an id is repeated, its last row
    // decides the type.
    std::map<int, int> typeOf;
    for (const auto& r : story_.character.rows) typeOf[r.num] = r.type;
    for (size_t i = 0; i < story_.character.rows.size(); ++i) {
      const auto& r = story_.character.rows[i];
      // Main characters are always shown and type 3 is not listed: only side characters wait for an unlock.
      if (r.type == 0 || r.type == 3) continue;
      if (!unlocks.Has(PA::Character, r.num))
        Error(story_.character.where[i], "character " + std::to_string(r.num) +
                                             " stays \"???\" in the character list: no Unlock Character " +
                                             std::to_string(r.num) + " in any chapter");
    }
    for (size_t i = 0; i < story_.information.rows.size(); ++i) {
      const auto& r = story_.information.rows[i];
      const Where& at = story_.information.where[i];
      if (!unlocks.Has(PA::CharacterInfo, r.num))
        Error(at, "profile line " + std::to_string(r.num) + " is never unlocked (no Unlock CharacterInfo " +
                      std::to_string(r.num) + " in any chapter)");
      // A line whose Character names no row gets no finding from this test. find is used because
      // typeOf[...] would insert such an id with type 0.
      auto type = typeOf.find(r.Character);
      if (type != typeOf.end() && type->second == 3)
        Warning(at, "profile line " + std::to_string(r.num) + " belongs to character " + std::to_string(r.Character) +
                        ", whom the character list does not show");
    }
  }

 private:
  void Error(const Where& at, std::string message) { findings_.push_back({Finding::Level::Error, at, std::move(message)}); }
  void Warning(const Where& at, std::string message) {
    findings_.push_back({Finding::Level::Warning, at, std::move(message)});
  }

  const Story& story_;
  std::vector<Finding>& findings_;
  std::set<int> texts_;
};

}  // namespace

void LintCollections(const Story& story, std::vector<Finding>& findings) { CollectionLinter(story, findings).Run(); }

}  // namespace story
