/*
 * Turns a chapter's rows into layout nodes and, under the same ids, the kind and label of each
 * card. Successors inside the chapter become child links; those in another chapter also get a node
 * of their own, added after the rows. The chapter of an id comes from integer division, so
 * grouping and exits rest on how ids are numbered.
 */
#include "timeline/graph/StoryGraph.h"

#include <algorithm>
#include <set>

#include "data/rows/ChatSuccessors.h"
#include "data/rows/TagManager.h"

namespace Timeline3 {

namespace {

using NT = TagManager::Table::Tag::NodeType;
using CM = TagManager::Table::Tag::Command;
using PA = TagManager::Table::Tag::Parameter;
// Row 30000100 divided by this gives chapter 3, and the first row looked for in chapter 3 is 3 *
// 10000000 + 100 = 30000100.
constexpr int kChapterDigit = 10000000;

bool IsChoice(int type) {
  return type == static_cast<int>(NT::Select) || type == static_cast<int>(NT::Select1) ||
         type == static_cast<int>(NT::Select3) || type == static_cast<int>(NT::Select4);
}

// An outcome returns from inside the loop, so it wins over the other kinds; a choice row that also
// tests a condition stays a choice.
StoryNode::Kind KindOf(const ChatData& r) {
  const int cmds[] = {r.command1, r.command2, r.command3, r.command4};
  const int pars[] = {r.param1, r.param2, r.param3, r.param4};
  bool condition = false;
  for (int k = 0; k < 4; ++k) {
    const auto c = static_cast<CM>(cmds[k]);
    const auto p = static_cast<PA>(pars[k]);
    if (c == CM::Show && (p == PA::End || p == PA::Death || p == PA::Dream || p == PA::Dream2))
      return StoryNode::Kind::Outcome;
    // The range test relies on the comparison commands lying together in the enum, from Is to
    // LessOrEqual.
    condition = condition || c == CM::Contains || (cmds[k] >= static_cast<int>(CM::Is) && cmds[k] <= static_cast<int>(CM::LessOrEqual));
  }
  if (IsChoice(r.type)) return StoryNode::Kind::Choice;
  if (condition || r.type == static_cast<int>(NT::Random)) return StoryNode::Kind::Condition;
  return StoryNode::Kind::Message;
}

// The first line of a text, cut to about `max` characters (whole UTF-8 characters).
std::string Snippet(const std::string& text, size_t max) {
  std::string line = text.substr(0, text.find_first_of(";\n"));
  if (line.size() <= max) return line;
  // Steps back while the first byte to drop is a continuation byte. With max 26 and a three-byte
  // character starting at 24, cut goes 26, 25, 24 and bytes 0 to 23 stay.
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return line.substr(0, cut) + "...";
}

}  // namespace

const char* NodeTypeName(int type) {
  static const char* names[] = {"Blank", "NormalDialog", "Monolog", "Animation", "Select", "SystemMessage",
                                "Image", "Artifact", "Stat", "Image_ForcePopup", "Blank_Playsound",
                                "NormalDialog_Focused", "SystemMessage2", "Select3", "Select4", "Select1",
                                "Space", "AchievementImg", "Random"};
  return type >= 0 && type < static_cast<int>(std::size(names)) ? names[type] : "?";
}

StoryGraph BuildStoryGraph(int chapter, const std::vector<const ChatData*>& rows,
                           const std::function<std::string(int)>& textOf, float unitWidth, float unitHeight) {
  StoryGraph g;
  g.chapter = chapter;
  std::vector<const ChatData*> ordered = rows;
  const int first = chapter * kChapterDigit + 100;
  auto it = std::find_if(ordered.begin(), ordered.end(), [&](const ChatData* r) { return r->num == first; });
  // Moves just the first row to the front: A, B, first, C becomes first, A, B, C.
  if (it != ordered.end()) std::rotate(ordered.begin(), it, it + 1);
  // Collected before any links are made, so a row can link to one that comes later in the table.
  std::set<int> ids;
  for (const ChatData* r : ordered) ids.insert(r->num);

  std::vector<int> exits;
  for (const ChatData* r : ordered) {
    NodeData node(r->num);
    node.SetSize(unitWidth, unitHeight);
    std::set<int> seen;
    for (size_t k = 0; k < r->nextIndices.size(); ++k) {
      const int next = static_cast<int>(r->nextIndices[k]);
      // The duplicate test comes last, so an id in an unread slot does not block the same id in a
      // slot that is read.
      if (next <= 0 || IsUnreadSuccessor(r->type, k) || !seen.insert(next).second) continue;
      if (next / kChapterDigit != chapter) {
        if (std::find(exits.begin(), exits.end(), next) == exits.end()) exits.push_back(next);
      } else if (!ids.count(next)) {
        continue;  // names no row (the lint reports it)
      }
      node.AddChild(next);
    }
    g.nodes.push_back(std::move(node));
    StoryNode info;
    info.kind = KindOf(*r);
    info.type = r->type;
    info.label = std::to_string(r->num) + "  " + NodeTypeName(r->type);
    std::string text = textOf ? textOf(r->num) : std::string();
    if (!text.empty()) info.label += "\n" + Snippet(text, 26);
    g.info[r->num] = std::move(info);
  }
  // Exit nodes have no children, so paths end there, and coming last they leave the chapter's
  // first row in front.
  for (int exit : exits) {
    NodeData node(exit);
    node.SetSize(unitWidth, unitHeight);
    g.nodes.push_back(std::move(node));
    StoryNode info;
    info.kind = StoryNode::Kind::Exit;
    info.label = "-> chapter " + std::to_string(exit / kChapterDigit) + "\n" + std::to_string(exit);
    g.info[exit] = std::move(info);
  }
  return g;
}

}  // namespace Timeline3
