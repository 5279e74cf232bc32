/*
 * Measures texts and names in bytes against the game's two limits and adds an error for each one
 * that is too long. Interface texts are held to the text limit, images of the source list and
 * certain command values to the name limit. A chapter text can be either, depending on the kind of
 * the script row with the same number, so each chapter's script is read before its texts.
 */
#include "LengthCheck.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "data/rows/TagManager.h"
#include "engine/base/TextLimits.h"

namespace story {

namespace {

using NT = TagManager::Table::Tag::NodeType;
using PA = TagManager::Table::Tag::Parameter;

// Kinds whose text names a picture or a clip rather than being shown.
bool TextIsName(int kind) {
  switch (static_cast<NT>(kind)) {
    case NT::Image: case NT::Artifact: case NT::Image_ForcePopup: case NT::Space: case NT::AchievementImg:
    case NT::Animation:
      return true;
    default:
      return false;
  }
}

// Values of other parameters are not measured by this check.
bool ValueIsName(int param) {
  const auto p = static_cast<PA>(param);
  return p == PA::BGM || p == PA::EFM || p == PA::Background;
}

// Keeps a reference to the caller's list, which must outlive it, and appends to it in the order
// the checks run.
class Lengths {
 public:
  explicit Lengths(std::vector<Finding>& findings) : findings_(findings) {}

  void Text(const Where& at, std::string_view what, std::string_view text) {
    // Sizes are bytes, not characters: a Hangul syllable takes three in UTF-8, so 100 of them
    // count as 300. A text of exactly the limit passes.
    if (text.size() <= engine::kMaxTextBytes) return;
    findings_.push_back({Finding::Level::Error, at,
                         std::string(what) + " is " + std::to_string(text.size()) + " bytes long, more than the " +
                             std::to_string(engine::kMaxTextBytes) + " the game shows: it would be cut"});
  }
  void Name(const Where& at, std::string_view what, std::string_view name) {
    if (name.size() <= engine::kMaxNameBytes) return;
    findings_.push_back({Finding::Level::Error, at,
                         std::string(what) + " is a name of " + std::to_string(name.size()) + " bytes, more than the " +
                             std::to_string(engine::kMaxNameBytes) + " the game takes: it would be refused"});
  }
  // Every shown column of a text row (the reference column is never shown).
  template <class Row>
  void Columns(const Where& at, const Row& row, std::string_view table, bool asName) {
    // Fields hands over each column with its name. The compile-time test drops columns that are
    // not strings, such as the row number, for which Text and Name would not compile.
    Row::Fields(row, [&](const char* column, const auto& field) {
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
        if (std::string_view(column) == "content") return;
        const std::string what = std::string(table) + " " + std::to_string(row.num) + " " + column;
        if (asName)
          Name(at, what, field);
        else
          Text(at, what + " text", field);
      }
    });
  }

 private:
  std::vector<Finding>& findings_;
};

}  // namespace

void LintLengths(const Story& story, std::vector<Finding>& findings) {
  Lengths check(findings);
  for (size_t i = 0; i < story.language.rows.size(); ++i)
    check.Columns(story.language.where[i], story.language.rows[i], story.language.name, false);
  for (size_t i = 0; i < story.sourceList.rows.size(); ++i) {
    const auto& row = story.sourceList.rows[i];
    check.Name(story.sourceList.where[i], "SourceList " + std::to_string(row.Num) + " Image", row.Image);
  }
  for (const auto& [n, chapter] : story.chapters) {
    // Row number to kind, for this chapter only. If a number occurs twice, the first row's kind is
    // kept.
    std::unordered_map<int, int> kinds;
    for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
      const ChatData& row = chapter.script.rows[i];
      kinds.emplace(row.num, row.type);
      // Pairs each parameter with its own value, as the parameter decides whether the value is a
      // name. The index is raised by one in the message, so slot 0 is reported as value1.
      const std::pair<int, std::string_view> slots[] = {
          {row.param1, row.value1}, {row.param2, row.value2}, {row.param3, row.value3}, {row.param4, row.value4}};
      for (size_t s = 0; s < 4; ++s)
        if (ValueIsName(slots[s].first))
          check.Name(chapter.script.where[i], "row " + std::to_string(row.num) + " value" + std::to_string(s + 1),
                     slots[s].second);
    }
    for (size_t i = 0; i < chapter.texts.rows.size(); ++i) {
      const auto& row = chapter.texts.rows[i];
      const auto kind = kinds.find(row.num);
      // A text whose number matches no script row is measured as shown text. When the kind makes
      // it a name, the name limit applies to all its language columns.
      check.Columns(chapter.texts.where[i], row, chapter.texts.name, kind != kinds.end() && TextIsName(kind->second));
    }
  }
}

}  // namespace story
