/*
 * Reads the node file, one node per line, as id | children | width,height | x,y | alignment. Only
 * the id is required; missing or malformed later fields leave defaults in place. The pieces are
 * views into the text, but the nodes receive only parsed numbers, so the text need not outlive the
 * call.
 */
#include "timeline/graph/NodeData.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "engine/base/Log.h"

namespace Timeline3 {

bool NodeData::CheckChild(const NodeData& node) const {
  return std::find(childIndexList.begin(), childIndexList.end(), node.index) != childIndexList.end();
}

namespace {

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  size_t a = s.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(ws);
  return s.substr(a, b - a + 1);
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // Runs one step past the end to emit the last piece. The result therefore has at least one part,
  // even for empty input, and callers can read the first without a check.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}

std::optional<int> ToInt(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole piece has to be a number: "12a", an empty piece or a value out of range gives
  // nothing.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<float> ToFloat(std::string_view s) {
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Two decimal numbers "a,b", or nothing.
std::optional<std::pair<float, float>> Pair(std::string_view field) {
  auto parts = Split(field, ',');
  if (parts.size() != 2) return std::nullopt;
  auto a = ToFloat(parts[0]), b = ToFloat(parts[1]);
  if (!a || !b) return std::nullopt;
  return std::make_pair(*a, *b);
}

}  // namespace

std::vector<NodeData> ParseNodeFile(std::string_view text, const Configuration& config) {
  std::vector<NodeData> nodes;
  auto lines = Split(text, '\n');
  // Starts at 1 because the first line is skipped, whatever it holds.
  for (size_t n = 1; n < lines.size(); ++n) {
    std::string_view line = lines[n];
    if (line.empty()) continue;
    auto fields = Split(line, '|');
    auto id = ToInt(fields[0]);
    if (!id) {
      engine::LogWarning("Timeline3: node file line " + std::to_string(n + 1) + ": \"" + std::string(fields[0]) +
                         "\" is no node id; the line is skipped");
      continue;
    }
    NodeData node(*id);
    if (fields.size() > 1) {
      for (auto item : Split(fields[1], ',')) {
        if (item.empty()) continue;
        // An item that is no number is dropped without a message, and the other children are kept.
        if (auto child = ToInt(item)) node.AddChild(*child);
      }
    }
    float w = config.UnitWidth, h = config.UnitHeight;
    if (fields.size() > 2) {
      if (auto size = Pair(fields[2])) {
        // A zero stands for the default of that side alone: "0,120" gives 300 x 120 with the
        // default configuration.
        w = size->first == 0 ? config.UnitWidth : size->first;
        h = size->second == 0 ? config.UnitHeight : size->second;
      }
    }
    node.SetSize(w, h);
    if (fields.size() > 3) {
      if (auto offset = Pair(fields[3])) node.SetOffsetPosition(offset->first, offset->second);
    }
    if (fields.size() > 4 && !fields[4].empty()) {
      if (fields[4] == "L") node.SetAlign(Align::Left);
      else if (fields[4] == "C") node.SetAlign(Align::Center);
      else if (fields[4] == "R") node.SetAlign(Align::Right);
      else
        engine::LogWarning("Timeline3: node " + std::to_string(*id) + ": alignment \"" + std::string(fields[4]) +
                           "\" is not L, C or R; Left is kept");
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace Timeline3
