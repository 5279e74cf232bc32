#pragma once
// The start-screen promotion window: one of two fixed promoted games, the other one each time the window is
// closed (the preference "GameLinkDigoutQuillmere" holds which comes next).
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
}

class StartScreenGameLinkWindow : public engine::Component {
 public:
  static constexpr const char* PreferenceKey = "GameLinkDigoutQuillmere";
  struct Game {
    const char* name;
    const char* storePage;
  };
  static constexpr Game GameA{"Digout", "https://store.example.org/app/digout"};
  static constexpr Game GameB{"Quillmere", "https://store.example.org/app/quillmere"};

  vask::UIExtension::Button* closebutton = nullptr;
  vask::UIExtension::Button* gameAButton = nullptr;
  vask::UIExtension::Button* gameBButton = nullptr;
  engine::Text* Text_Title = nullptr;

  // The instance; logs an error and answers null when no scene object carries the component.
  static StartScreenGameLinkWindow* Get();

  void ShowWindow();
  void OnClockClose();
  // Destroys the window (Get afterwards finds none and says so).
  void ForceClose();
  bool IsShown() const;

  void OnClickGameA();
  void OnClickGameB();

  static void DeclareFields(engine::FieldTable<StartScreenGameLinkWindow>& table);

 protected:
  void Awake() override;
  void OnDestroy() override;
};
