#include "Speakers.h"

#include <algorithm>
#include <set>

#include "Tsv.h"
#include "data/ScriptValues.h"

namespace story {
namespace {

// Names match with surrounding blanks ignored and ASCII letters in any case.
std::string Fold(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string out(name);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

// Edits (insert, delete, replace, swap of neighbours) between two names, by characters.
size_t Distance(std::string_view a, std::string_view b) {
  const auto x = CodePoints(a), y = CodePoints(b);
  std::vector<std::vector<size_t>> d(x.size() + 1, std::vector<size_t>(y.size() + 1));
  for (size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= x.size(); ++i) {
    for (size_t j = 1; j <= y.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[x.size()][y.size()];
}

std::string JoinOr(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += i + 1 == items.size() ? " or " : ", ";
    out += items[i];
  }
  return out;
}

}  // namespace

Speakers Speakers::Of(const Story& story) {
  Speakers s;
  std::map<int, const Language*> texts;
  for (const Language& row : story.language.rows) texts.emplace(row.num, &row);
  for (const Character& c : story.character.rows) {
    auto t = texts.find(c.nameCode);
    if (t == texts.end()) continue;
    Person p{c.num, c.nameCode, t->second->kor, t->second->eng, t->second->cns, {}};
    for (const std::string* name : {&p.kor, &p.eng, &p.cns}) {
      if (!Fold(*name).empty()) p.names.push_back(*name);
    }
    s.people_.push_back(std::move(p));
  }
  for (size_t i = 0; i < s.people_.size(); ++i) {
    std::set<std::string> keys;
    for (const std::string& name : s.people_[i].names) keys.insert(Fold(name));
    for (const std::string& key : keys) s.byKey_[key].push_back(i);
  }
  return s;
}

Speakers::Resolved Speakers::Resolve(std::string_view name) const {
  const std::string key = Fold(name);
  auto it = byKey_.find(key);
  if (it != byKey_.end()) {
    std::set<int> ids;
    for (size_t i : it->second) ids.insert(people_[i].textId);
    if (ids.size() == 1) return {*ids.begin(), {}};
    // Several characters with different name texts: only the text id (or a name of another language that
    // tells them apart) says which.
    std::vector<std::string> candidates;
    std::set<int> listed;
    for (size_t i : it->second) {
      if (!listed.insert(people_[i].textId).second) continue;
      std::string names;
      for (const std::string& n : people_[i].names) names += (names.empty() ? "" : "/") + n;
      candidates.push_back(std::to_string(people_[i].textId) + " (character " + std::to_string(people_[i].character) + ", " + names + ")");
    }
    return {0, "'" + std::string(name) + "' is the name of several characters; did you mean " + JoinOr(candidates) + "?"};
  }
  // The nearest names, when they are near enough to be a slip.
  size_t best = SIZE_MAX;
  std::vector<std::string> nearest;
  for (const Person& p : people_) {
    for (const std::string& n : p.names) {
      const size_t d = Distance(key, Fold(n));
      if (d < best) {
        best = d;
        nearest.clear();
      }
      if (d == best && std::find(nearest.begin(), nearest.end(), n) == nearest.end()) nearest.push_back(n);
    }
  }
  std::string error = "no character is named '" + std::string(name) + "'";
  if (people_.empty()) return {0, error + "; the Character table names nobody"};
  if (best <= std::max<size_t>(1, CodePoints(key).size() / 3)) return {0, error + "; did you mean " + JoinOr(nearest) + "?"};
  std::string all;
  std::set<int> listed;
  for (const Person& p : people_) {
    if (p.names.empty() || !listed.insert(p.textId).second) continue;
    all += (all.empty() ? "" : ", ") + (Fold(p.eng).empty() ? p.names.front() : p.eng);
  }
  return {0, error + "; the characters are " + all};
}

std::optional<std::string> Speakers::NameOf(int textId) const {
  for (const Person& p : people_) {
    if (p.textId != textId) continue;
    // eng first (the name the writers' examples use), then kor, cns; a name that reads as a number or
    // has blanks around it would not read back as itself.
    for (const std::string* n : {&p.eng, &p.kor, &p.cns}) {
      if (n->empty() || vask::data::ScriptValues::ParseWhole(*n) || Fold(*n).size() != n->size()) continue;
      const Resolved r = Resolve(*n);
      if (r.error.empty() && r.textId == textId) return *n;
    }
  }
  return std::nullopt;
}

}  // namespace story
