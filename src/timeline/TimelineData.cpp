/*
 * Turns the JSON text into a list of CellInfo and answers whether a cell is open. Load reads the
 * resource and logs problems, while Parse does the checking and reports through its error
 * argument. Reading is all or nothing: one bad cell rejects the whole list.
 */
#include "timeline/TimelineData.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "state/DataManager.h"

namespace vask::UIExtension::TimelineUIComponentExtension {

// One unlocked route is enough; a cell with no routes stays closed.
bool CellInfo::IsRouteCleared() const {
  for (int id : routeId)
    if (util::DataManager::GetRouteState(id)) return true;
  return false;
}

std::optional<TimelineData> TimelineData::Parse(const std::string& text, std::string& error) {
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next test
  // catches together with a wrong outer shape.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("data") || !json["data"].is_array()) {
    error = "not an object with a \"data\" list";
    return std::nullopt;
  }
  TimelineData out;
  static const std::pair<const char*, CellType> kinds[] = {
      {"Title", CellType::Title}, {"Checkpoint", CellType::Checkpoint}, {"History", CellType::History},
      {"EndTitle", CellType::EndTitle}};
  int n = 0;
  for (const auto& item : json["data"]) {
    // Cells are counted from zero, so an error in the first reads "cell 0: ".
    const std::string where = "cell " + std::to_string(n++) + ": ";
    try {
      CellInfo info;
      const auto& kind = item.at("cellType");
      bool known = false;
      // The kind may be given by name or by enum number: "History" and 2 mean the same. A number
      // written as 2.0 is not an integer and is refused.
      for (const auto& [name, type] : kinds)
        if ((kind.is_string() && kind.get<std::string>() == name) || (kind.is_number_integer() && kind.get<int>() == static_cast<int>(type))) {
          info.cellType = type;
          known = true;
        }
      if (!known) {
        error = where + "cellType " + kind.dump() + " is not Title, Checkpoint, History or EndTitle";
        return std::nullopt;
      }
      // A position with fewer than two elements makes at() throw, which ends in the catch below.
      if (item.contains("position")) info.position = {item["position"].at(0).get<float>(), item["position"].at(1).get<float>()};
      // From here on a missing key takes its default, but a key with a value of the wrong type
      // throws.
      info.chapterId = item.value("chapterId", 0);
      info.routeId = item.value("routeId", std::vector<int>{});
      info.chapterCode = item.value("chapterCode", 0);
      info.titleCode = item.value("titleCode", 0);
      info.sprite = item.value("sprite", std::string());
      out.data.push_back(std::move(info));
    } catch (const nlohmann::json::exception& e) {
      error = where + e.what();
      return std::nullopt;
    }
  }
  return out;
}

std::optional<TimelineData> TimelineData::Load() {
  auto text = engine::Resources::LoadText(ResourcePath);
  if (!text) {
    // A missing resource is only a warning, while a malformed one is logged as an error; the
    // caller gets nothing in both cases.
    engine::LogWarning(std::string("TimelineData: ") + ResourcePath + " is none");
    return std::nullopt;
  }
  std::string error;
  auto data = Parse(*text, error);
  if (!data) engine::LogError(std::string("TimelineData: ") + ResourcePath + ": " + error);
  return data;
}

}  // namespace vask::UIExtension::TimelineUIComponentExtension
