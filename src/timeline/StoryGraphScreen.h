#pragma once
// A developer screen over the game: the current chapter's rows as a graph (the story map's view), the row
// being played lit. It opens once play runs (the game screen is there and the chapter's rows are loaded),
// follows the current row, is rebuilt when the chapter changes, and closes with its close button.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace vask::ui {

class TimelineUIComponent3;

class StoryGraphScreen : public engine::Component {
 public:
  // The screen in the scene (null when none was made).
  static StoryGraphScreen* Find();
  // Opens it (making it over everything when there is none) or closes it: the developer overlay's button.
  static void Toggle();

  bool IsOpen() const { return screen_ != nullptr; }
  TimelineUIComponent3* Graph() const { return graph_; }
  // Closed for good (until the next run).
  void Close();

 protected:
  void Update() override;

 private:
  void Open(int chapter, int row);
  void Remove();

  engine::GameObject* screen_ = nullptr;
  TimelineUIComponent3* graph_ = nullptr;
  int markedRow_ = 0;
  bool closedByPlayer_ = false;
};

}  // namespace vask::ui
