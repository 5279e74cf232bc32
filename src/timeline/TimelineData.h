#pragma once
// The designer's placement of timeline cells: the settings resource "GameSettingData/TimelineData" (JSON),
// a list of cells with their kind, place, chapter or restart row, opening routes, texts and picture.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Math.h"

namespace vask::UIExtension::TimelineUIComponentExtension {

enum class CellType { Title = 0, Checkpoint = 1, History = 2, EndTitle = 3 };

struct CellInfo {
  CellType cellType = CellType::Title;
  engine::Vector2 position;
  int chapterId = 0;  // the chapter, or the chat id a checkpoint cell restarts at
  std::vector<int> routeId;
  int chapterCode = 0;
  int titleCode = 0;
  std::string sprite;  // sprite name, shown when open

  // Any of the routes unlocked.
  bool IsRouteCleared() const;
};

class TimelineData {
 public:
  static constexpr const char* ResourcePath = "GameSettingData/TimelineData.json";
  std::vector<CellInfo> data;

  // Reads the resource (or a text in its format); nothing when it is missing or malformed (logged).
  static std::optional<TimelineData> Load();
  static std::optional<TimelineData> Parse(const std::string& text, std::string& error);
};

}  // namespace vask::UIExtension::TimelineUIComponentExtension
