#pragma once
// A button that shows the promotion window (the title's "more games").
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class FieldTable;
}

class GameLinkWindow;

class GameLinkWindowOpener : public engine::Component {
 public:
  GameLinkWindow* window = nullptr;

  static void DeclareFields(engine::FieldTable<GameLinkWindowOpener>& table);

 protected:
  void Awake() override;
};
