#pragma once
// The advert the mediation stand-in plays: a house advert for an invented product, over everything else.
// Its countdown runs on the frame clock; a skip button closes it early (no reward); once the countdown
// ends, the close button appears and the reward is earned.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace sdk {

class HouseAdvertCard : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/Advert/HouseAdvertCard";

  engine::Text* countdownText = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* skipButton = nullptr;
  engine::Button* clickArea = nullptr;

  // Builds the card from its template as the last top-level object; null (logged) when it cannot.
  static HouseAdvertCard* Open(const std::string& placementId, float seconds);
  // The card on screen, if any.
  static HouseAdvertCard* Current();

  float Remaining() const { return remaining_; }
  bool Finished() const { return finished_; }
  // The same as a tap on the close button (after the end) or on the skip button (before it).
  void Close();

  static void DeclareFields(engine::FieldTable<HouseAdvertCard>& table);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowRemaining();

  std::string placementId_;
  float remaining_ = 0;
  int shownSeconds_ = -1;
  bool finished_ = false;
  bool closed_ = false;
  int activity_ = 0;  // keeps the desktop loop stepping while the countdown runs
};

}  // namespace sdk
