/*
 * Finds groups of rows in a chapter that lead back to themselves without a wait. Loops first
 * indexes the rows that Spins accepts, then Run starts a depth-first walk at each one not yet
 * numbered. Visit gathers rows that can reach one another into components and hands each finished
 * one to Report, which drops single rows that do not loop and chooses between an error and a
 * warning. The numbering and the stack live across the Visit calls, so a Loops object serves one
 * Run over one chapter.
 */
#include "LoopCheck.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "data/rows/ChatSuccessors.h"
#include "data/rows/TagManager.h"

namespace story {

namespace {

using NT = TagManager::Table::Tag::NodeType;

// A row that neither waits for time nor for the player: the chain is on the next row a frame or two later.
bool Spins(const ChatData& row) {
  switch (static_cast<NT>(row.type)) {
    case NT::Blank_Playsound: return true;  // never waits its delay
    case NT::Blank: case NT::Random: case NT::NormalDialog: case NT::Monolog: case NT::SystemMessage:
    case NT::Image: case NT::Artifact: case NT::Stat: case NT::Image_ForcePopup: case NT::NormalDialog_Focused:
    case NT::SystemMessage2: case NT::Space: case NT::AchievementImg:
      // The negated test counts zero, negative and NaN delays as no wait.
      return !(row.delay > 0.0f);
    default: return false;  // choices and animations wait for the player or the clip; other kinds end the flow
  }
}

class Loops {
 public:
  Loops(const Chapter& chapter, std::vector<Finding>& findings) : chapter_(chapter), findings_(findings) {
    // emplace keeps the first spinning row when a num repeats.
    for (size_t i = 0; i < chapter.script.rows.size(); ++i)
      if (Spins(chapter.script.rows[i])) index_.emplace(chapter.script.rows[i].num, i);
  }

  void Run() {
    for (const ChatData& row : chapter_.script.rows)
      if (index_.count(row.num) && !order_.count(row.num)) Visit(row.num);
  }

 private:
  std::vector<int> Successors(const ChatData& row) const {
    std::vector<int> next;
    for (size_t k = 0; k < row.nextIndices.size(); ++k) {
      const int n = static_cast<int>(row.nextIndices[k]);
      if (n != 0 && !IsUnreadSuccessor(row.type, k)) next.push_back(n);
    }
    return next;
  }

  // Tarjan's strongly connected components over the rows that spin.
  void Visit(int id) {
    order_[id] = low_[id] = counter_++;
    stack_.push_back(id);
    onStack_.insert(id);
    for (int n : Successors(Row(id))) {
      // Rows that wait, and rows of other chapters, are not in the index, so a path through them
      // is not followed.
      if (!index_.count(n)) continue;
      if (!order_.count(n)) {
        Visit(n);
        low_[id] = std::min(low_[id], low_[n]);
      } else if (onStack_.count(n)) {
        low_[id] = std::min(low_[id], order_[n]);
      }
    }
    // With 1 leading to 2 and 2 back to 1, the orders are 0 and 1. Row 2 sees 1 on the stack and
    // lowers its low_ to 0, so it stays there; row 1 ends with low_ equal to order_ and pops both
    // as one component.
    if (low_[id] != order_[id]) return;
    std::vector<int> component;
    for (int top = -1; top != id;) {
      top = stack_.back();
      stack_.pop_back();
      onStack_.erase(top);
      component.push_back(top);
    }
    Report(component);
  }

  void Report(std::vector<int> component) {
    const std::unordered_set<int> in(component.begin(), component.end());
    // A single row forms a component even without a loop, so it counts only when it is its own
    // successor.
    if (component.size() == 1) {
      const auto next = Successors(Row(component[0]));
      if (std::find(next.begin(), next.end(), component[0]) == next.end()) return;
    }
    // A way out: a successor outside the loop, taken by a failed condition or a draw.
    bool wayOut = false;
    for (int id : component)
      for (int n : Successors(Row(id))) wayOut = wayOut || !in.count(n);
    // Puts the rows in script order, so that the finding is placed at the first of them.
    std::sort(component.begin(), component.end(), [&](int a, int b) { return index_.at(a) < index_.at(b); });
    std::string rows;
    for (int id : component) rows += (rows.empty() ? "" : ", ") + std::to_string(id);
    const Where& at = chapter_.script.where[index_.at(component.front())];
    if (wayOut)
      findings_.push_back({Finding::Level::Warning, at,
                           "rows " + rows + " can loop without a wait or a choice (no delay): only their conditions "
                           "or a random draw lead out"});
    else
      findings_.push_back({Finding::Level::Error, at,
                           "rows " + rows + " loop without a wait or a choice (no delay) and nothing leads out: "
                           "play would go round them for ever"});
  }

  const ChatData& Row(int id) const { return chapter_.script.rows[index_.at(id)]; }

  const Chapter& chapter_;
  std::vector<Finding>& findings_;
  std::unordered_map<int, size_t> index_;  // spinning rows by id
  std::unordered_map<int, int> order_, low_;
  std::vector<int> stack_;
  std::unordered_set<int> onStack_;
  int counter_ = 0;
};

}  // namespace

void LintLoops(const Story& story, std::vector<Finding>& findings) {
  for (const auto& [n, chapter] : story.chapters) Loops(chapter, findings).Run();
}

}  // namespace story
