#pragma once
// A row of promotion buttons filled from the promotion list, one entry per button in order.
#include <vector>

#include "engine/scene/Component.h"
#include "platform/GamesLinkData.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace Fernhollow::RecommendationGamesLink::View {

class LinkButton;

class RecommendationGamesLinkGroup : public engine::Component {
 public:
  std::vector<LinkButton*> linkButtons;

  static void DeclareFields(engine::FieldTable<RecommendationGamesLinkGroup>& table);

 protected:
  void Start() override;

 private:
  void DoOnLoadComplete();
  Controller _controller;
};

}  // namespace Fernhollow::RecommendationGamesLink::View
