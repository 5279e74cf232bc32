#pragma once
// The animated "loading" line of the title: a run of one to three dots that grows every half second.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui::Title {

class LoadingText : public engine::Component {
 public:
  static constexpr const char* LoadingStatusString = "加载中……{0}";
  static constexpr float LoadingTextUpdateDelay = 0.5f;

  engine::Text* loadingText = nullptr;
  bool isLoop = false;

  // Shows the line with no dots and starts the dots; disabling hides it and stops them.
  void SetEnable(bool enable);
  // The text for a run of `dots` dots.
  static std::string TextFor(int dots);
  // The run that follows `dots`: one more, back to one after three.
  static int NextDots(int dots) { return dots + 1 >= 4 ? 1 : dots + 1; }

  static void DeclareFields(engine::FieldTable<LoadingText>& table);

 private:
  engine::Routine DoUpdate();
  engine::RoutineHandle routine_;
  int dots_ = 0;
};

}  // namespace vask::ui::Title
